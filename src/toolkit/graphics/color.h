#pragma once
#include <cstdint>

namespace toolkit {

// A colour as the application stores it: 0x00BBGGRR, red in the low byte.
using Color = std::uint32_t;

// Cairo's RGB24 pixel layout is 0x00RRGGBB in a native 32-bit word.
constexpr std::uint32_t ToPixel(Color c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr Color FromPixel(std::uint32_t p) {
  return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

}  // namespace toolkit
