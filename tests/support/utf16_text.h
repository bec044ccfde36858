/*
 * Turns UTF-8 into UTF-16 bytes in either order, writing characters from U+10000 up as surrogate
 * pairs.
 */
#pragma once
#include <string>
#include <string_view>

#include "store/utf8.h"

namespace testing_support {

// UTF-8 text as UTF-16 after its byte-order mark, as Notepad saves "Unicode".
inline std::string Utf16(std::string_view utf8, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](unsigned u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = *store::NextUtf8Character(utf8, i);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600: its top bits give 0xD83D, its low ten bits 0xDE00.
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

}  // namespace testing_support
