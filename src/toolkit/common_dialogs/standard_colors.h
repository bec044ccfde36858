#pragma once
#include <array>

#include "toolkit/graphics/color.h"

namespace toolkit {

struct NamedColor {
  const char* name;
  Color color;  // 0x00BBGGRR
};

// The sixteen colours a font's colour list offers, by their Japanese names.
extern const std::array<NamedColor, 16> kFontColors;

// The colour dialog's basic colours, six rows of eight.
extern const std::array<Color, 48> kBasicColors;

}  // namespace toolkit
