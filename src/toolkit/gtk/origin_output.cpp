/*
 * Picks the output that contains the point (0, 0), else the smallest by y, then x.
 */
#include "toolkit/gtk/origin_output.h"

#include <tuple>

namespace toolkit::gtk {

namespace {

// The far edges are exclusive: x -1920 with width 1920 ends at 0 and misses the origin.
bool HoldsOrigin(const PixelRect& r) {
  return !r.empty() && r.x <= 0 && r.y <= 0 && 0 < r.x + r.width && 0 < r.y + r.height;
}

}  // namespace

std::size_t OutputAtOrigin(const std::vector<PixelRect>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (HoldsOrigin(outputs[i])) return i;
  std::size_t best = 0;
  for (std::size_t i = 1; i < outputs.size(); ++i)
    if (std::tie(outputs[i].y, outputs[i].x) < std::tie(outputs[best].y, outputs[best].x)) best = i;
  return best;
}

}  // namespace toolkit::gtk
