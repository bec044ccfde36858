#pragma once
#include <optional>

#include "toolkit/graphics/color.h"

namespace toolkit {

// A colour value with the top bit set names a display element by the index in
// its low byte.
constexpr bool IsSystemColor(Color c) { return (c & 0x80000000u) != 0; }
constexpr int SystemColorIndex(Color c) { return static_cast<int>(c & 0x00FFFFFFu); }

enum SystemColorIndexes : int {
  kColorWindow = 5,
  kColorWindowFrame = 6,
  kColorWindowText = 8,
  kColorBtnFace = 15,
  kColorBtnText = 18,
  kColorLast = 30,
};

// The classic table of display element colours, as 0x00BBGGRR; nullopt for an
// index outside 0 to 30.
std::optional<Color> ClassicSystemColor(int index);

}  // namespace toolkit
