/*
 * Lists a region's rectangles and adds up their area, then returns their bounding box instead if
 * that is not much larger.
 */
#include "toolkit/gtk/paint_rects.h"

namespace toolkit::gtk {

namespace {
// At most this much more than the region itself is painted at once.
constexpr long long kExtentsToRegion = 2;
}  // namespace

std::vector<PixelRect> RectsToPaint(const cairo_region_t* region) {
  const int n = cairo_region_num_rectangles(region);
  std::vector<PixelRect> rects;
  rects.reserve(static_cast<std::size_t>(n));
  long long area = 0;
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    rects.push_back({r.x, r.y, r.width, r.height});
    area += static_cast<long long>(r.width) * r.height;
  }
  if (n < 2) return rects;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(region, &e);
  // Two 10 by 10 squares 10 apart cover 200 in a box of 300, within the limit of 400, and are
  // joined; 90 apart, their box is 1100 and they stay separate.
  if (static_cast<long long>(e.width) * e.height > kExtentsToRegion * area) return rects;
  return {PixelRect{e.x, e.y, e.width, e.height}};
}

}  // namespace toolkit::gtk
