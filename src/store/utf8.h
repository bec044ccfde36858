// Strict UTF-8, as the word list reader and the code page 932 encoder take it: no overlong
// forms, no surrogates, nothing above U+10FFFF.
#ifndef SORAZUMI_STORE_UTF8_H_
#define SORAZUMI_STORE_UTF8_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// The character that begins at `i`, and `i` moved past it; nullopt, `i` unchanged, when the
// bytes there are not one. Inline: the code page 932 conversions call these for every character.
inline std::optional<char32_t> NextUtf8Character(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t length;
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
    return std::nullopt;
  }
  if (s.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += length;
  return c;
}

inline bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!NextUtf8Character(text, i)) return false;
  }
  return true;
}

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  char bytes[4];
  std::size_t n;
  if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | c >> 6);
    n = 2;
  } else if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | c >> 12);
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | c >> 18);
    n = 4;
  }
  for (std::size_t k = 1; k < n; ++k)
    bytes[k] = static_cast<char>(0x80 | (c >> (6 * (n - 1 - k)) & 0x3F));
  out.append(bytes, n);
}

}  // namespace store

#endif  // SORAZUMI_STORE_UTF8_H_
