// The word list file, in the original program's format: code page 932, every item followed
// by CR LF; first the number of entries, then each entry in double quotes, unescaped.
#ifndef SORAZUMI_STORE_WORD_LIST_FILE_H_
#define SORAZUMI_STORE_WORD_LIST_FILE_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// A word list that cannot be written; the previous file is then left as it was.
class WordListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxWordListEntries = 32767;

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

struct WordListRead {
  std::string count_item;            // the first item, as written
  std::vector<std::string> entries;  // UTF-8
  bool complete = false;             // every entry the count promised was there
  std::string failure;               // why not, when not complete
};

// Reads the count item, then as many entries as its leading number promises (2.5 reads two;
// zero, negative or no number reads none). Never throws for bad content.
WordListRead ReadWordListBytes(std::string_view bytes);
// As ReadWordListBytes; a missing or unreadable file gives an incomplete, empty result.
WordListRead ReadWordList(const std::filesystem::path& path);

// The file's bytes for these UTF-8 entries; throws WordListError when there are more than
// kMaxWordListEntries or one cannot be encoded.
std::string EncodeWordList(const std::vector<std::string>& entries_utf8);

// Writes up to kMaxWordListEntries UTF-8 entries, replacing the file atomically. Entry texts
// are written unchanged: a double quote or line break inside one will not read back the same.
// Throws WordListError (an unencodable character included) and leaves the old file intact.
void WriteWordList(const std::filesystem::path& path, const std::vector<std::string>& entries_utf8);

}  // namespace store

#endif  // SORAZUMI_STORE_WORD_LIST_FILE_H_
