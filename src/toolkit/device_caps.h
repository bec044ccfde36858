#pragma once
#include <cstdint>

namespace toolkit {

class Runtime;

inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// A device's measure; for a form's drawing surface, the screen's pixels per
// inch. 0 for a surface that is no form's, or a measure not kept.
int GetDeviceCaps(Runtime& runtime, std::uint32_t hdc, int index);

// Turns a colour value into 0x00BBGGRR: a plain colour stays as it is, a
// display element's colour (0x80000000 with an index 0 to 30) is looked up;
// S_OK, or E_INVALIDARG for anything else, `result` then unchanged.
inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057u);
std::int32_t OleTranslateColor(Runtime& runtime, std::uint32_t color, std::uint32_t palette,
                               std::uint32_t* result);

}  // namespace toolkit
