#include "store/word_list_file.h"

#include <cmath>
#include <cstdint>
#include <system_error>
#include <unordered_set>

#include "store/conversions.h"
#include "store/cp932.h"
#include "store/file_io.h"
#include "store/utf8.h"

namespace store {
namespace {

// The file is split into lines on raw bytes before decoding. That is safe in code page 932:
// trail bytes are 0x40-0x7E and 0x80-0xFC, so CR (0x0D) or LF (0x0A) is never the second half
// of a two-byte character, and the same holds for UTF-8, whose multi-byte characters hold no
// ASCII byte. Each line is then decoded on its own. UTF-16 is turned into UTF-8 first.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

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

// UTF-16 after its mark, as UTF-8; a lone surrogate or a last odd byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  auto unit = [&](std::size_t i) -> char32_t {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF)
      out += kReplacement;
    else
      AppendUtf8(out, u);
  }
  if (i < bytes.size()) out += kReplacement;
  return out;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text of an entry line: without the blanks around it, its opening quote, and the closing
// quote that ends it.
std::string_view EntryText(std::string_view line) {
  std::string_view t = Trimmed(line);
  if (!t.starts_with('"')) return t;
  t.remove_prefix(1);
  if (t.ends_with('"')) t.remove_suffix(1);
  return t;
}

// Whether a count line begins with a number: a sign, then a digit or a point and a digit.
bool BeginsWithNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && IsBlank(t[i])) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

// The lines of the text; a line end after the last line starts no line of its own.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  std::optional<std::string_view> next() {
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
    const std::string_view line = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) {
      if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
    }
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

class EntryDecoder {
 public:
  EntryDecoder(WordListEncoding encoding, WordListRead& read) : encoding_(encoding), read_(read) {}

  std::string count(std::string_view bytes) const {
    return encoding_ == WordListEncoding::kCodePage932 ? Cp932ToUtf8(bytes) : std::string(bytes);
  }

  void entry(std::string_view line) const {
    // Blanks and quotes are never part of a two-byte character: the text is cut from the
    // line's bytes before they are decoded.
    const std::string_view bytes = EntryText(line);
    // A NUL would end the text wherever it is taken as a C string: it is shown as U+FFFD,
    // and its bytes kept.
    const bool nul = bytes.find('\0') != std::string_view::npos;
    std::string text;
    if (encoding_ == WordListEncoding::kCodePage932) {
      Cp932Decoding decoded = DecodeCp932(bytes);
      if (!decoded.encodes_back || nul)
        read_.kept.push_back({read_.entries.size(), std::string(bytes)});
      text = std::move(decoded.text);
    } else {
      text = ToCodePageForms(bytes);
      if (nul) {
        // A text with a character the code page lacks is named when it is saved.
        try {
          read_.kept.push_back({read_.entries.size(), Utf8ToCp932(text)});
        } catch (const EncodingError&) {
        }
      }
    }
    for (std::size_t p = text.find('\0'); p != std::string::npos; p = text.find('\0', p))
      text.replace(p, 1, kReplacement);
    read_.entries.push_back(std::move(text));
  }

 private:
  WordListEncoding encoding_;
  WordListRead& read_;
};

}  // namespace

WordListRead ReadWordListBytes(std::string_view bytes) {
  WordListRead result;
  std::string converted;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    converted = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    bytes = converted;
    result.encoding = WordListEncoding::kUtf16;
  } else {
    // A mark is no text in either reading: in code page 932 its first two bytes have no
    // character, and they would spoil the count.
    const bool marked = bytes.starts_with(kByteOrderMark);
    if (marked) bytes.remove_prefix(kByteOrderMark.size());
    if (marked ? IsUtf8(bytes) : IsUtf8Text(bytes)) result.encoding = WordListEncoding::kUtf8;
  }
  const EntryDecoder decode(result.encoding, result);

  Lines lines(bytes);
  std::optional<std::string_view> first = lines.next();
  if (!first) {
    result.failure = "the file holds nothing";
    return result;
  }
  const bool counted = BeginsWithNumber(Trimmed(*first));
  if (counted) {
    // The count is the line's first item; what follows a comma there is an entry.
    const std::size_t comma = first->find(',');
    result.count_item = decode.count(Trimmed(first->substr(0, comma)));
    if (comma != std::string_view::npos && !Trimmed(first->substr(comma + 1)).empty())
      decode.entry(first->substr(comma + 1));
  } else {
    decode.entry(*first);
  }
  while (std::optional<std::string_view> line = lines.next()) decode.entry(*line);

  if (counted) {
    const double promised = std::floor(LeadingNumber(result.count_item));
    if (static_cast<double>(result.entries.size()) < promised) {
      result.failure = "the file ends after " + std::to_string(result.entries.size()) + " of " +
                       result.count_item + " entries";
      return result;
    }
  }
  result.complete = true;
  return result;
}

WordListRead ReadWordList(const std::filesystem::path& path) {
  std::optional<std::string> bytes;
  FileState state;
  try {
    bytes = ReadWholeFile(path, &state);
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
  WordListRead result = ReadWordListBytes(*bytes);
  result.state = state;
  return result;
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
      by_text_[text].push_back(std::nullopt);
    }
  }
}

const std::string* KeptEntryBytes::Find(const std::string& text, std::size_t nth) const {
  const auto found = by_text_.find(text);
  if (found == by_text_.end() || nth >= found->second.size() || !found->second[nth]) return nullptr;
  return &*found->second[nth];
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
