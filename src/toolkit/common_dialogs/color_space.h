#pragma once
#include "toolkit/graphics/color.h"

namespace toolkit {

// Hue, saturation and luminance on the scale colour dialogs show them: hue
// 0 to 239 round the circle (red at 0), saturation and luminance 0 to 240.
struct Hls {
  int hue = 0;
  int luminance = 0;
  int saturation = 0;
  bool operator==(const Hls&) const = default;
};

inline constexpr int kHlsMax = 240;

Hls ToHls(Color rgb);
// Any hue is taken round the circle; saturation and luminance are clamped.
Color FromHls(Hls hls);

}  // namespace toolkit
