#include "store/cp932.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>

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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Code page 932 holds only BMP characters.
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string CharacterName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

[[noreturn]] void ThrowInvalidUtf8(std::size_t offset) {
  throw EncodingError("text is not valid UTF-8 at byte " + std::to_string(offset));
}

// Reads one strict UTF-8 character at `i` (no overlong forms, no surrogates) and advances.
char32_t NextCharacter(std::string_view s, std::size_t& i) {
  const std::size_t start = i;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
    min = 0x10000;
  } else {
    ThrowInvalidUtf8(start);
  }
  if (s.size() - i < static_cast<std::size_t>(length)) ThrowInvalidUtf8(start);
  for (int k = 1; k < length; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) ThrowInvalidUtf8(start);
    c = c << 6 | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ThrowInvalidUtf8(start);
  i += length;
  return c;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (!IsLead(b)) {
      AppendUtf8(out, DecodeSingle(b));
      ++i;
      continue;
    }
    if (i + 1 < bytes.size() && IsTrail(static_cast<unsigned char>(bytes[i + 1]))) {
      char32_t c = DecodePair(b, static_cast<unsigned char>(bytes[i + 1]));
      AppendUtf8(out, c != 0 ? c : kReplacement);
      i += 2;
    } else {
      AppendUtf8(out, kReplacement);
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
    char32_t c = NextCharacter(utf8, i);
    std::uint16_t code = encoder.Find(c);
    if (code == kNoCode) {
      throw EncodingError(CharacterName(c) + " cannot be written in code page 932");
    }
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

}  // namespace store
