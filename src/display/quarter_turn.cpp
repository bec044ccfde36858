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

// The last whole step of a loop from 0 to `bound` inclusive, or -1 for none.
double last_step(float bound) {
  if (!(bound >= 0)) return -1;
  return std::floor(static_cast<double>(bound));
}
}  // namespace

void QuarterTurnCopy(toolkit::Image& dst, const toolkit::Image& src, float wd, float hd, float hs) {
  QuarterTurnCopy(dst, {0, 0, dst.width(), dst.height()}, src, {0, 0, src.width(), src.height()},
                  wd, hd, hs);
}

void QuarterTurnCopy(toolkit::Image& dst, const toolkit::PixelRect& dst_at,
                     const toolkit::Image& src, const toolkit::PixelRect& src_at, float wd,
                     float hd, float hs) {
  if (dst.empty() || src.empty()) return;
  // In the destination image's pixels: picture x = i + dst_at.x, y = j + dst_at.y.
  const int x_last =
      static_cast<int>(std::min(last_step(wd) - dst_at.x, static_cast<double>(dst.width() - 1)));
  const int x_first = std::max(0, -dst_at.x);
  // The source column is y, so y must lie inside both images.
  const int y_first = std::max({0, -dst_at.y, src_at.x - dst_at.y});
  const int y_last =
      static_cast<int>(std::min({last_step(hd) - dst_at.y, static_cast<double>(dst.height() - 1),
                                 static_cast<double>(src_at.x + src.width() - 1 - dst_at.y)}));
  if (x_last < x_first || y_last < y_first) return;
  // Source image column of destination image row j.
  const std::ptrdiff_t column_shift = dst_at.y - src_at.x;

  // The source image row of each destination column, as the per-pixel rule computes it.
  std::vector<int> src_row(static_cast<std::size_t>(x_last) + 1, -1);
  for (int x = x_first; x <= x_last; ++x) {
    const float r = hs - 1.0f - static_cast<float>(x + dst_at.x);
    const double rounded = std::nearbyint(static_cast<double>(r)) - src_at.y;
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
  // Where destination column x reads, less the row: s[offset + y] is its
  // source pixel for destination row y.
  const auto offset_of = [&](int row) { return row * src_stride + column_shift; };
  const auto copy_column = [&](int x, int y_from, int y_to) {
    const int row = src_row[static_cast<std::size_t>(x)];
    if (row < 0) return;
    const std::ptrdiff_t from = offset_of(row);
    for (int y = y_from; y <= y_to; ++y) d[y * dst_stride + x] = s[from + y];
  };
  for (int y0 = y_first; y0 <= y_last; y0 += kTile) {
    const int y1 = std::min(y0 + kTile - 1, y_last);
    for (int x0 = x_first; x0 <= x_last; x0 += kTile) {
      const int x1 = std::min(x0 + kTile - 1, x_last);
      int x = x0;
#if defined(__SSE2__)
      for (; x + 3 <= x1; x += 4) {
        const int* rows = &src_row[static_cast<std::size_t>(x)];
        if (rows[0] < 0 || rows[1] < 0 || rows[2] < 0 || rows[3] < 0) {
          for (int k = 0; k < 4; ++k) copy_column(x + k, y0, y1);
          continue;
        }
        const std::ptrdiff_t r0 = offset_of(rows[0]);
        const std::ptrdiff_t r1 = offset_of(rows[1]);
        const std::ptrdiff_t r2 = offset_of(rows[2]);
        const std::ptrdiff_t r3 = offset_of(rows[3]);
        int y = y0;
        for (; y + 3 <= y1; y += 4) {
          const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (r0 + y)));
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (r1 + y)));
          const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (r2 + y)));
          const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + (r3 + y)));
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
