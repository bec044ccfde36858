// The word list file, in the original program's format: code page 932, every item followed
// by CR LF; first the number of entries, then each entry in double quotes, unescaped.
//
// Files that a text editor wrote are read too: one that begins with a byte-order mark and is
// valid UTF-8 after it, or one that is valid UTF-8 and holds a character of three bytes or
// more (Japanese text does; code page 932 Japanese practically never is valid UTF-8), is read
// as UTF-8; line ends may be LF alone, and the last line may have none. A save always writes
// the program's own format.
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

// Splits file bytes into items the way the original's reader did. Items are separated by
// commas and line ends (CR LF, lone LF, lone CR); blanks before an item are skipped. A quoted
// item runs to the next double quote (commas and line ends included), and whatever follows
// the closing quote up to the next separator is dropped. An unquoted item runs to the next
// separator, without trailing blanks. The end of the buffer ends an item that has begun.
class WordListItems {
 public:
  explicit WordListItems(std::string_view bytes) : bytes_(bytes) {}

  // The raw bytes of the next item, or nullopt at the end of the buffer.
  std::optional<std::string_view> NextBytes();
  // The next item decoded from code page 932 to UTF-8.
  std::optional<std::string> next();

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

enum class WordListEncoding { kCodePage932, kUtf8 };

// An entry's bytes as a code page 932 file held them, where encoding its text again would not
// give them back: bytes that have no character (U+FFFD in the text), or the second code of a
// character that has several.
struct KeptEntry {
  std::size_t index;  // in WordListRead::entries
  std::string bytes;
};

struct WordListRead {
  std::string count_item;            // the first item, as written
  std::vector<std::string> entries;  // UTF-8; U+FFFD for bytes that have no character
  WordListEncoding encoding = WordListEncoding::kCodePage932;
  std::vector<KeptEntry> kept;  // code page 932 files only
  bool complete = false;        // every entry the count promised was there
  std::string failure;          // why not, when not complete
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
  std::unordered_map<std::string, std::vector<std::string>> by_text_;
};

// Reads the count item, then as many entries as its leading number promises (2.5 reads two;
// zero, negative or no number reads none). Never throws for bad content. A UTF-8 file's text
// is taken in code page 932's own forms (ToCodePageForms).
WordListRead ReadWordListBytes(std::string_view bytes);
// As ReadWordListBytes; a missing or unreadable file gives an incomplete, empty result.
WordListRead ReadWordList(const std::filesystem::path& path);

// The file's bytes for these UTF-8 entries, kept bytes where there are some; throws
// WordListError when there are more than kMaxWordListEntries, UnencodableEntry when one
// cannot be encoded.
std::string EncodeWordList(const std::vector<std::string>& entries_utf8,
                           const KeptEntryBytes& kept = {});

// Writes up to kMaxWordListEntries UTF-8 entries, replacing the file atomically. Entry texts
// are written unchanged: a double quote or line break inside one will not read back the same.
// Throws WordListError (UnencodableEntry included, and a file the user may not write) and
// leaves the old file intact.
void WriteWordList(const std::filesystem::path& path, const std::vector<std::string>& entries_utf8,
                   const KeptEntryBytes& kept = {});

}  // namespace store

#endif  // SORAZUMI_STORE_WORD_LIST_FILE_H_
