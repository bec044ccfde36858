#include "display/quarter_turn.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorazumi {

namespace {
// Coordinates beyond this are outside every image anyway.
constexpr double kFar = 1 << 30;

int last_index(float bound, int size) {
  // The loop runs 0..bound inclusive but only size pixels exist.
  if (!(bound >= 0)) return -1;
  const double last = std::floor(static_cast<double>(bound));
  return static_cast<int>(std::min(last, static_cast<double>(size - 1)));
}
}  // namespace

void QuarterTurnCopy(toolkit::Image& dst, const toolkit::Image& src, float wd, float hd,
                     float hs) {
  if (dst.empty() || src.empty()) return;
  const int x_last = last_index(wd, dst.width());
  // The source column is y, so y must lie inside both images.
  const int y_last = std::min(last_index(hd, dst.height()), src.width() - 1);
  if (x_last < 0 || y_last < 0) return;

  // The source row of each destination column, as the per-pixel rule computes it.
  std::vector<int> src_row(static_cast<std::size_t>(x_last) + 1);
  for (int x = 0; x <= x_last; ++x) {
    const float r = hs - 1.0f - static_cast<float>(x);
    const double rounded = std::nearbyint(static_cast<double>(r));
    src_row[static_cast<std::size_t>(x)] =
        (rounded >= 0 && rounded < src.height() && rounded < kFar) ? static_cast<int>(rounded) : -1;
  }

  // Tiles keep both the rows read and the rows written in cache.
  constexpr int kTile = 32;
  const int src_stride = src.stride_words();
  const std::uint32_t* s = src.row(0);
  const int dst_stride = dst.stride_words();
  std::uint32_t* d = dst.row(0);
  for (int y0 = 0; y0 <= y_last; y0 += kTile) {
    const int y1 = std::min(y0 + kTile - 1, y_last);
    for (int x0 = 0; x0 <= x_last; x0 += kTile) {
      const int x1 = std::min(x0 + kTile - 1, x_last);
      for (int x = x0; x <= x1; ++x) {
        const int row = src_row[static_cast<std::size_t>(x)];
        if (row < 0) continue;
        const std::uint32_t* from = s + static_cast<std::ptrdiff_t>(row) * src_stride;
        std::uint32_t* to = d + x;
        for (int y = y0; y <= y1; ++y) to[static_cast<std::ptrdiff_t>(y) * dst_stride] = from[y];
      }
    }
  }
  dst.changed();
}

}  // namespace sorazumi
