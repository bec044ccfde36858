// The word list file, in the original program's format: code page 932, every line ended by
// CR LF; first the number of entries, then each entry in double quotes, unescaped.
//
// Files that a text editor wrote are read too: one that begins with a UTF-16 byte-order mark
// (either byte order) is read as UTF-16; one that begins with a UTF-8 mark and is valid UTF-8
// after it, or one that is valid UTF-8 and holds a character of three bytes or more (Japanese
// text does; code page 932 Japanese practically never is valid UTF-8), is read as UTF-8. Line
// ends may be LF or CR alone, and the last line may have none. A save always writes the
// program's own format.
//
// Every line is one entry, whatever the count says: a count too small, or none, loses
// nothing. The first line is the count when it begins with a number; otherwise (a quoted
// saying, say) the file has no count line and every line is an entry. An entry's text is its
// line without the blanks around it, without its opening double quote and without the closing
// one that ends the line; quotes and commas inside stay, and a blank line is an empty entry.
// Written between quotes again, every such text reads back the same.
#ifndef SORAZUMI_STORE_WORD_LIST_FILE_H_
#define SORAZUMI_STORE_WORD_LIST_FILE_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/file_io.h"

namespace store {

// A word list that cannot be written; the previous file is then left as it was.
class WordListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An entry with a character that code page 932 has no code for (one read from a UTF-8 file).
class UnencodableEntry : public WordListError {
 public:
  UnencodableEntry(const std::string& what, std::string entry, char32_t character)
      : WordListError(what), entry_(std::move(entry)), character_(character) {}
  const std::string& entry() const { return entry_; }
  char32_t character() const { return character_; }

 private:
  std::string entry_;
  char32_t character_;
};

inline constexpr std::size_t kMaxWordListEntries = 32767;
// Inside an entry, where the displayed saying breaks its line.
inline constexpr const char kLineBreakMarker[] = "→";

enum class WordListEncoding { kCodePage932, kUtf8, kUtf16 };

// An entry's bytes as the save writes them back between quotes, where encoding its text again
// would not give them: bytes that have no character or a NUL (U+FFFD in the text), or the
// second code of a character that has several.
struct KeptEntry {
  std::size_t index;  // in WordListRead::entries
  std::string bytes;  // code page 932
};

struct WordListRead {
  std::string count_item;            // the count line's first item, as written; empty if none
  std::vector<std::string> entries;  // UTF-8; U+FFFD for bytes that have no character
  WordListEncoding encoding = WordListEncoding::kCodePage932;
  std::vector<KeptEntry> kept;
  bool complete = false;  // every entry the count promised was there
  std::string failure;    // why not, when not complete
  FileState state;        // the file as it was read (ReadWordList only)
};

// The bytes a save writes back for entries read from a file, so that a save changes no entry
// the user did not touch. Entries are known by their text: the list they go into is sorted and
// edited, and entries with the same text look the same to the user. The first entry of a text
// takes the first bytes kept for that text, and so on; an entry beyond them is encoded afresh.
class KeptEntryBytes {
 public:
  KeptEntryBytes() = default;
  explicit KeptEntryBytes(const WordListRead& read);

  // The kept bytes of the `nth` entry (from 0) with this text, or nullptr.
  const std::string* Find(const std::string& text, std::size_t nth) const;
  bool empty() const { return by_text_.empty(); }

 private:
  // nullopt: an entry of the text that is encoded afresh.
  std::unordered_map<std::string, std::vector<std::optional<std::string>>> by_text_;
};

// Reads the count line, if there is one, and every entry line. Complete unless the count's
// leading number promises more entries than there are (2.5 promises two), or the file holds
// nothing at all. Never throws for bad content. A UTF-8 or UTF-16 file's text is taken in code
// page 932's own forms (ToCodePageForms).
WordListRead ReadWordListBytes(std::string_view bytes);
// As ReadWordListBytes; a missing or unreadable file gives an incomplete, empty result.
WordListRead ReadWordList(const std::filesystem::path& path);

// The file's bytes for these UTF-8 entries, kept bytes where there are some; throws
// WordListError when there are more than kMaxWordListEntries, UnencodableEntry when one
// cannot be encoded.
std::string EncodeWordList(const std::vector<std::string>& entries_utf8,
                           const KeptEntryBytes& kept = {});

// Writes up to kMaxWordListEntries UTF-8 entries, replacing the file atomically. Entry texts
// are written unchanged: a line break inside one will not read back the same.
// Throws WordListError (UnencodableEntry included, and a file the user may not write) and
// leaves the old file intact.
void WriteWordList(const std::filesystem::path& path, const std::vector<std::string>& entries_utf8,
                   const KeptEntryBytes& kept = {});

}  // namespace store

#endif  // SORAZUMI_STORE_WORD_LIST_FILE_H_
