#include "store/word_list_file.h"

#include <cstdint>
#include <system_error>
#include <unordered_set>

#include "store/conversions.h"
#include "store/cp932.h"
#include "store/file_io.h"
#include "store/utf8.h"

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
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Valid UTF-8 that holds a character of three bytes or more, as Japanese text does. Code page
// 932 text practically never is: its kana rows begin with bytes that cannot begin a UTF-8
// character. Two-byte characters alone are not taken for UTF-8, for pairs of half-width
// katakana can look like them; read as code page 932 they are still written back as read.
bool IsUtf8Text(std::string_view bytes) {
  bool wide = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::optional<char32_t> c = NextUtf8Character(bytes, i);
    if (!c) return false;
    wide |= *c >= 0x800;
  }
  return wide;
}

// The same splitting holds for UTF-8, whose multi-byte characters hold no ASCII byte.
class EntryDecoder {
 public:
  EntryDecoder(WordListEncoding encoding, WordListRead& read) : encoding_(encoding), read_(read) {}

  std::string count(std::string_view bytes) const {
    return encoding_ == WordListEncoding::kUtf8 ? std::string(bytes) : Cp932ToUtf8(bytes);
  }
  void entry(std::string_view bytes) const {
    if (encoding_ == WordListEncoding::kUtf8) {
      read_.entries.push_back(ToCodePageForms(bytes));
      return;
    }
    Cp932Decoding decoded = DecodeCp932(bytes);
    if (!decoded.encodes_back) read_.kept.push_back({read_.entries.size(), std::string(bytes)});
    read_.entries.push_back(std::move(decoded.text));
  }

 private:
  WordListEncoding encoding_;
  WordListRead& read_;
};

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
  // A mark is no text in either reading: in code page 932 its first two bytes have no
  // character, and they would spoil the count.
  const bool marked = bytes.starts_with(kByteOrderMark);
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  if (marked ? IsUtf8(bytes) : IsUtf8Text(bytes)) result.encoding = WordListEncoding::kUtf8;
  const EntryDecoder decode(result.encoding, result);

  WordListItems items(bytes);
  std::optional<std::string_view> count = items.NextBytes();
  if (!count) {
    result.failure = "the file has no entry count";
    return result;
  }
  result.count_item = decode.count(*count);
  const double promised = LeadingNumber(result.count_item);
  // Counted in integers so a huge count cannot stall on 1 + 1e300 == 1e300; the file runs
  // out of items long before the counter wraps. Nothing is reserved for the count: it is
  // untrusted.
  for (std::uint64_t i = 1; static_cast<double>(i) <= promised; ++i) {
    std::optional<std::string_view> entry = items.NextBytes();
    if (!entry) {
      result.failure =
          "the file ends after " + std::to_string(i - 1) + " of " + result.count_item + " entries";
      return result;
    }
    decode.entry(*entry);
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

KeptEntryBytes::KeptEntryBytes(const WordListRead& read) {
  if (read.kept.empty()) return;
  // Every entry of a text that has kept bytes takes part, so that entries which look the
  // same keep their order too.
  std::unordered_set<std::string_view> texts;
  for (const KeptEntry& k : read.kept) texts.insert(read.entries.at(k.index));
  auto kept = read.kept.begin();
  for (std::size_t i = 0; i < read.entries.size(); ++i) {
    const std::string& text = read.entries[i];
    if (kept != read.kept.end() && kept->index == i) {
      by_text_[text].push_back(kept->bytes);
      ++kept;
    } else if (texts.contains(text)) {
      by_text_[text].push_back(Utf8ToCp932(text));  // it encodes back, or it would be kept
    }
  }
}

const std::string* KeptEntryBytes::Find(const std::string& text, std::size_t nth) const {
  const auto found = by_text_.find(text);
  if (found == by_text_.end() || nth >= found->second.size()) return nullptr;
  return &found->second[nth];
}

std::string EncodeWordList(const std::vector<std::string>& entries_utf8,
                           const KeptEntryBytes& kept) {
  if (entries_utf8.size() > kMaxWordListEntries) {
    throw WordListError(std::to_string(entries_utf8.size()) + " entries, at most " +
                        std::to_string(kMaxWordListEntries) + " fit");
  }
  std::unordered_map<std::string_view, std::size_t> seen;  // entries of each kept text so far
  std::string contents = IntegerText(static_cast<long long>(entries_utf8.size()));
  contents += kLineEnd;
  for (const std::string& entry : entries_utf8) {
    contents += '"';
    const std::string* bytes = kept.empty() ? nullptr : kept.Find(entry, seen[entry]++);
    if (bytes) {
      contents += *bytes;
    } else {
      try {
        contents += Utf8ToCp932(entry);
      } catch (const EncodingError& e) {
        throw UnencodableEntry("the entry \"" + entry + "\": " + e.what(), entry, e.character());
      }
    }
    contents += '"';
    contents += kLineEnd;
  }
  return contents;
}

void WriteWordList(const std::filesystem::path& path, const std::vector<std::string>& entries_utf8,
                   const KeptEntryBytes& kept) {
  // Everything is encoded before the file is touched.
  std::string contents;
  const std::string what = "cannot write " + path.string() + ": ";
  try {
    contents = EncodeWordList(entries_utf8, kept);
  } catch (const UnencodableEntry& e) {
    throw UnencodableEntry(what + e.what(), e.entry(), e.character());
  } catch (const WordListError& e) {
    throw WordListError(what + e.what());
  }
  try {
    ReplaceFileAtomically(path, contents, 0644);
  } catch (const std::system_error& e) {
    throw WordListError(e.what());
  }
}

}  // namespace store
