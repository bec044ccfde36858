/*
 * Scans a shot once for its highest value and the bounding box of its lit pixels.
 */
#include "e2e/harness/light.h"

#include <algorithm>

namespace e2e {

Light LightOf(const RgbImage& shot, int threshold, Channel channel) {
  Light light;
  // Starts inverted, so x1 stays -1 when nothing is lit. Lit columns 3 and 7 give width 7 - 3 + 1
  // = 5.
  int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const Rgb p = shot.at(x, y);
      const int v = channel == Channel::Red ? int{p.r} : std::max({int{p.r}, int{p.g}, int{p.b}});
      light.brightest = std::max(light.brightest, v);
      if (v <= threshold) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (x1 >= 0) light.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return light;
}

}  // namespace e2e
