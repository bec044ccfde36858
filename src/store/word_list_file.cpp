#include "store/word_list_file.h"

#include <cstdint>
#include <system_error>

#include "store/conversions.h"
#include "store/cp932.h"
#include "store/file_io.h"

namespace store {
namespace {

// The file is split on raw bytes before decoding. That is safe in code page 932: trail bytes
// are 0x40-0x7E and 0x80-0xFC, so a quote (0x22), comma (0x2C), CR (0x0D), LF (0x0A), space or
// tab is never the second half of a two-byte character, and a byte 0x5C (a possible trail
// byte) means nothing here. Each item is then decoded on its own, lead bytes with their trails.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == ',' || IsLineEnd(c); }

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::optional<std::string_view> WordListItems::NextBytes() {
  const std::size_t size = bytes_.size();
  while (pos_ < size && IsBlank(bytes_[pos_])) ++pos_;
  if (pos_ >= size) return std::nullopt;

  std::string_view item;
  if (bytes_[pos_] == '"') {
    const std::size_t start = pos_ + 1;
    std::size_t close = bytes_.find('"', start);
    if (close == std::string_view::npos) {
      pos_ = size;
      return bytes_.substr(start);
    }
    item = bytes_.substr(start, close - start);
    pos_ = close + 1;
    while (pos_ < size && !IsSeparator(bytes_[pos_])) ++pos_;
  } else {
    const std::size_t start = pos_;
    while (pos_ < size && !IsSeparator(bytes_[pos_])) ++pos_;
    std::size_t end = pos_;
    while (end > start && IsBlank(bytes_[end - 1])) --end;
    item = bytes_.substr(start, end - start);
  }
  // Consume one separator; CR LF counts as one.
  if (pos_ < size) {
    if (bytes_[pos_] == '\r' && pos_ + 1 < size && bytes_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return item;
}

std::optional<std::string> WordListItems::next() {
  std::optional<std::string_view> item = NextBytes();
  if (!item) return std::nullopt;
  return Cp932ToUtf8(*item);
}

WordListRead ReadWordListBytes(std::string_view bytes) {
  WordListRead result;
  WordListItems items(bytes);
  std::optional<std::string> count = items.next();
  if (!count) {
    result.failure = "the file has no entry count";
    return result;
  }
  result.count_item = std::move(*count);
  const double promised = LeadingNumber(result.count_item);
  // Counted in integers so a huge count cannot stall on 1 + 1e300 == 1e300; the file runs
  // out of items long before the counter wraps. Nothing is reserved for the count: it is
  // untrusted.
  for (std::uint64_t i = 1; static_cast<double>(i) <= promised; ++i) {
    std::optional<std::string> entry = items.next();
    if (!entry) {
      result.failure =
          "the file ends after " + std::to_string(i - 1) + " of " + result.count_item + " entries";
      return result;
    }
    result.entries.push_back(std::move(*entry));
  }
  result.complete = true;
  return result;
}

WordListRead ReadWordList(const std::filesystem::path& path) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const std::system_error& e) {
    WordListRead result;
    result.failure = e.what();
    return result;
  }
  if (!bytes) {
    WordListRead result;
    result.failure = "cannot open " + path.string() + ": no such file";
    return result;
  }
  return ReadWordListBytes(*bytes);
}

std::string EncodeWordList(const std::vector<std::string>& entries_utf8) {
  if (entries_utf8.size() > kMaxWordListEntries) {
    throw WordListError(std::to_string(entries_utf8.size()) + " entries, at most " +
                        std::to_string(kMaxWordListEntries) + " fit");
  }
  std::string contents = IntegerText(static_cast<long long>(entries_utf8.size()));
  contents += kLineEnd;
  for (std::size_t i = 0; i < entries_utf8.size(); ++i) {
    contents += '"';
    try {
      contents += Utf8ToCp932(entries_utf8[i]);
    } catch (const EncodingError& e) {
      throw WordListError("entry " + std::to_string(i + 1) + ": " + e.what());
    }
    contents += '"';
    contents += kLineEnd;
  }
  return contents;
}

void WriteWordList(const std::filesystem::path& path,
                   const std::vector<std::string>& entries_utf8) {
  // Everything is encoded before the file is touched.
  std::string contents;
  try {
    contents = EncodeWordList(entries_utf8);
  } catch (const WordListError& e) {
    throw WordListError("cannot write " + path.string() + ": " + e.what());
  }
  try {
    ReplaceFileAtomically(path, contents, 0644);
  } catch (const std::system_error& e) {
    throw WordListError(e.what());
  }
}

}  // namespace store
