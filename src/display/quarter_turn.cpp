#include "display/quarter_turn.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void QuarterTurnCopy(toolkit::Image& dst, const toolkit::Image& src, float wd, float hd, float hs) {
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

  // Tiles keep both the rows read and the rows written in cache; inside a tile,
  // blocks of 4 x 4 pixels are transposed in registers.
  constexpr int kTile = 16;
  const std::ptrdiff_t src_stride = src.stride_words();
  const std::ptrdiff_t dst_stride = dst.stride_words();
  const std::uint32_t* s = src.row(0);
  std::uint32_t* d = dst.row(0);
  const auto copy_column = [&](int x, int y_from, int y_to) {
    const int row = src_row[static_cast<std::size_t>(x)];
    if (row < 0) return;
    const std::uint32_t* from = s + row * src_stride;
    for (int y = y_from; y <= y_to; ++y) d[y * dst_stride + x] = from[y];
  };
  for (int y0 = 0; y0 <= y_last; y0 += kTile) {
    const int y1 = std::min(y0 + kTile - 1, y_last);
    for (int x0 = 0; x0 <= x_last; x0 += kTile) {
      const int x1 = std::min(x0 + kTile - 1, x_last);
      int x = x0;
#if defined(__SSE2__)
      for (; x + 3 <= x1; x += 4) {
        const int* rows = &src_row[static_cast<std::size_t>(x)];
        if (rows[0] < 0 || rows[1] < 0 || rows[2] < 0 || rows[3] < 0) {
          for (int k = 0; k < 4; ++k) copy_column(x + k, y0, y1);
          continue;
        }
        const std::uint32_t* r0 = s + rows[0] * src_stride;
        const std::uint32_t* r1 = s + rows[1] * src_stride;
        const std::uint32_t* r2 = s + rows[2] * src_stride;
        const std::uint32_t* r3 = s + rows[3] * src_stride;
        int y = y0;
        for (; y + 3 <= y1; y += 4) {
          const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + y));
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + y));
          const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + y));
          const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r3 + y));
          const __m128i ab_lo = _mm_unpacklo_epi32(a, b);
          const __m128i ce_lo = _mm_unpacklo_epi32(c, e);
          const __m128i ab_hi = _mm_unpackhi_epi32(a, b);
          const __m128i ce_hi = _mm_unpackhi_epi32(c, e);
          std::uint32_t* out = d + y * dst_stride + x;
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi64(ab_lo, ce_lo));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + dst_stride),
                           _mm_unpackhi_epi64(ab_lo, ce_lo));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * dst_stride),
                           _mm_unpacklo_epi64(ab_hi, ce_hi));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * dst_stride),
                           _mm_unpackhi_epi64(ab_hi, ce_hi));
        }
        if (y <= y1)
          for (int k = 0; k < 4; ++k) copy_column(x + k, y, y1);
      }
#endif
      for (; x <= x1; ++x) copy_column(x, y0, y1);
    }
  }
  dst.changed();
}

}  // namespace sorazumi
