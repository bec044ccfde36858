#include "store/cp932.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "store/utf8.h"

namespace store {
namespace {

constexpr int kTrailCount = 188;

// Two-byte codes, generated from iconv when the library is built.
constexpr char16_t kDoubleByte[] = {
#include "cp932_table.inc"
};
static_assert(std::size(kDoubleByte) == 60 * kTrailCount);

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::uint16_t kNoCode = 0xFFFF;  // 0xFF is a single byte, so never a two-byte code

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

char32_t DecodePair(unsigned char lead, unsigned char trail) {
  int l = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  int t = trail <= 0x7E ? trail - 0x40 : trail - 0x80 + 63;
  return kDoubleByte[l * kTrailCount + t];
}

// Only meaningful for bytes that are not lead bytes; all of those are mapped.
char32_t DecodeSingle(unsigned char b) {
  if (b < 0x80) return b;
  if (b == 0x80) return 0x80;
  if (b == 0xA0) return 0xF8F0;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
  return 0xF8F1 + (b - 0xFD);  // 0xFD-0xFF
}

// The rows where a character can have a code Windows does not write (NEC row 13, the IBM
// extension rows and their NEC-selected copies); every other pair encodes back to itself.
bool HoldsSecondCodes(unsigned char lead) {
  return lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xFA;
}

// Lower ranks win when a character has several codes, as in Windows.
int Rank(unsigned lead) {
  if (lead == 0x87) return 1;                  // NEC row 13
  if (lead >= 0xFA && lead <= 0xFC) return 2;  // IBM extensions
  if (lead == 0xED || lead == 0xEE) return 3;  // NEC-selected IBM extensions
  return 0;                                    // JIS X 0208 rows, user-defined area
}

// Code for every BMP character, kNoCode where there is none.
class EncodeTable {
 public:
  EncodeTable() {
    codes_.fill(kNoCode);
    for (unsigned b = 0; b <= 0xFF; ++b) {
      if (!IsLead(static_cast<unsigned char>(b))) {
        codes_[DecodeSingle(static_cast<unsigned char>(b))] = static_cast<std::uint16_t>(b);
      }
    }
    for (int rank = 0; rank <= 3; ++rank) {
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(static_cast<unsigned char>(lead)) || Rank(lead) != rank) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
          if (!IsTrail(static_cast<unsigned char>(trail))) continue;
          char32_t c =
              DecodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
          if (c != 0 && codes_[c] == kNoCode) {
            codes_[c] = static_cast<std::uint16_t>(lead << 8 | trail);
          }
        }
      }
    }
  }

  std::uint16_t Find(char32_t c) const { return c < codes_.size() ? codes_[c] : kNoCode; }

 private:
  std::array<std::uint16_t, 0x10000> codes_;
};

const EncodeTable& Encoder() {
  static const EncodeTable table;  // built once, never changed
  return table;
}

std::string CharacterName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) { return DecodeCp932(bytes).text; }

Cp932Decoding DecodeCp932(std::string_view bytes) {
  Cp932Decoding out;
  out.text.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (!IsLead(b)) {
      AppendUtf8(out.text, DecodeSingle(b));
      ++i;
      continue;
    }
    if (i + 1 < bytes.size() && IsTrail(static_cast<unsigned char>(bytes[i + 1]))) {
      const auto trail = static_cast<unsigned char>(bytes[i + 1]);
      const char32_t c = DecodePair(b, trail);
      if (c == 0 || (HoldsSecondCodes(b) && Encoder().Find(c) != (b << 8 | trail)))
        out.encodes_back = false;
      AppendUtf8(out.text, c != 0 ? c : kReplacement);
      i += 2;
    } else {
      out.encodes_back = false;
      AppendUtf8(out.text, kReplacement);
      ++i;
    }
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  const EncodeTable& encoder = Encoder();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> c = NextUtf8Character(utf8, i);
    if (!c) throw EncodingError("text is not valid UTF-8 at byte " + std::to_string(i));
    std::uint16_t code = encoder.Find(*c);
    if (code == kNoCode) {
      throw EncodingError(CharacterName(*c) + " cannot be written in code page 932", *c);
    }
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

std::string ToCodePageForms(std::string_view text) {
  static constexpr std::pair<char32_t, char32_t> kForms[] = {
      {U'\u301C', U'\uFF5E'},  // wave dash -> full-width tilde
      {U'\u2016', U'\u2225'},  // double vertical line -> parallel to
      {U'\u2212', U'\uFF0D'},  // minus sign -> full-width hyphen-minus
      {U'\u00A2', U'\uFFE0'},  // cent sign -> full-width cent sign
      {U'\u00A3', U'\uFFE1'},  // pound sign -> full-width pound sign
      {U'\u00AC', U'\uFFE2'},  // not sign -> full-width not sign
      {U'\u2014', U'\u2015'},  // em dash -> horizontal bar
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::optional<char32_t> c = NextUtf8Character(text, i);
    if (!c) {
      out += text[i++];
      continue;
    }
    for (const auto& [written, own] : kForms)
      if (*c == written) c = own;
    AppendUtf8(out, *c);
  }
  return out;
}

}  // namespace store
