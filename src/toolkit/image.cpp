/*
 * Holds a raster image in a Cairo surface and puts off whole-image fills. A fill only records a
 * colour in uniform_ and sets fill_pending_; the words reach memory when surface() or row() next
 * flushes. Both fields must stay in step, since a pending fill takes its value from uniform_.
 * Writers go through row() and then changed(), which drops the uniform colour and tells Cairo that
 * its pixels moved. BitBlt and pixel() use the uniform colour where they can, so such a source is
 * never read.
 */
#include "toolkit/image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace toolkit {

Image::Image(int width, int height, Color fill_color) { resize(width, height, fill_color); }

// Each field is exchanged rather than moved, because a moved-from std::optional keeps its value.
// The source ends as a valid empty image, and its destructor has no surface left to free.
Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      uniform_(std::exchange(other.uniform_, std::nullopt)),
      fill_pending_(std::exchange(other.fill_pending_, false)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_words_(std::exchange(other.stride_words_, 0)) {}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
    uniform_ = std::exchange(other.uniform_, std::nullopt);
    fill_pending_ = std::exchange(other.fill_pending_, false);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_words_ = std::exchange(other.stride_words_, 0);
  }
  return *this;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

// Cairo must finish its own drawing before the pixels are touched, so its flush comes before the
// pending fill is written.
void Image::flush() const {
  if (!surface_) return;
  cairo_surface_flush(surface_);
  write_pending_fill();
}

void Image::write_pending_fill() const {
  if (!fill_pending_) return;
  fill_pending_ = false;
  // fill_pending_ implies that uniform_ holds a value, which the loop dereferences. Rows are
  // stepped by the stride, which may exceed the width.
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
  for (int y = 0; y < height_; ++y)
    std::fill_n(data + static_cast<std::ptrdiff_t>(y) * stride_words_, width_, *uniform_);
  cairo_surface_mark_dirty(surface_);
}

// uniform_ survives this call, so whoever draws on the returned surface must call changed(), or
// later reads would still report the old single colour.
cairo_surface_t* Image::surface() const {
  flush();
  return surface_;
}

std::uint32_t* Image::row(int y) {
  flush();
  // This must follow flush(), which needs the colour to write a pending fill.
  uniform_.reset();  // the caller may write
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)) +
         static_cast<std::ptrdiff_t>(y) * stride_words_;
}

const std::uint32_t* Image::row(int y) const {
  flush();
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)) +
         static_cast<std::ptrdiff_t>(y) * stride_words_;
}

void Image::changed() {
  if (!surface_) return;
  uniform_.reset();
  cairo_surface_mark_dirty(surface_);
}

Color Image::pixel(int x, int y) const {
  if (!contains(x, y)) return 0;
  // Answers without flushing, so a pending fill stays pending. The mask drops the top byte, which
  // RGB24 leaves unused.
  if (uniform_) return FromPixel(*uniform_ & 0xFFFFFFu);
  return FromPixel(row(y)[x] & 0xFFFFFFu);
}

void Image::set_pixel(int x, int y, Color c) {
  if (!contains(x, y)) return;
  row(y)[x] = ToPixel(c);
  changed();
}

void Image::fill(Color c) {
  if (empty()) return;
  uniform_ = ToPixel(c);
  fill_pending_ = true;
}

void Image::resize(int width, int height, Color fill_color) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // With an unchanged size the pixels stay and fill_color is ignored.
  if (surface_ && width == width_ && height == height_) return;
  // The new image is built aside, so a failed allocation throws with this one unchanged.
  Image next;
  if (width > 0 && height > 0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      // Cairo reports failure through an error surface, not a null pointer.
      cairo_surface_destroy(s);
      throw std::bad_alloc();
    }
    next.surface_ = s;
    next.width_ = width;
    next.height_ = height;
    next.stride_words_ = cairo_image_surface_get_stride(s) / 4;
    next.fill(fill_color);
    // The fill is still pending here; the first dst.row() in BitBlt writes it before the old
    // pixels land on top.
    if (!empty()) BitBlt(next, 0, 0, width_, height_, *this, 0, 0, RasterOp::SrcCopy);
  }
  *this = std::move(next);
}

void BitBlt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy,
            RasterOp op) {
  if (w <= 0 || h <= 0 || dst.empty() || src.empty()) return;
  // Clip the block to both images at once.
  long long x0 = std::max({0LL, -static_cast<long long>(dx), -static_cast<long long>(sx)});
  // Offsets are relative to the block. Across, with dx = -3, sx = 0, w = 10, a destination 5 wide
  // and a source 20 wide, x0 is 3 and x1 is min(10, 8, 20) = 8, so 5 pixels land at column 0. The
  // 64-bit sums cannot overflow.
  long long y0 = std::max({0LL, -static_cast<long long>(dy), -static_cast<long long>(sy)});
  long long x1 = std::min({static_cast<long long>(w), static_cast<long long>(dst.width()) - dx,
                           static_cast<long long>(src.width()) - sx});
  long long y1 = std::min({static_cast<long long>(h), static_cast<long long>(dst.height()) - dy,
                           static_cast<long long>(src.height()) - sy});
  if (x0 >= x1 || y0 >= y1) return;
  const auto n = static_cast<std::size_t>(x1 - x0);
  if (const auto u = src.uniform_pixel(); u && &dst != &src) {
    // A uniform source needs no reading: a mask colour or a cleared box.
    const std::uint32_t value = *u;
    for (long long yy = y0; yy < y1; ++yy) {
      std::uint32_t* d = dst.row(static_cast<int>(dy + yy)) + dx + x0;
      if (op == RasterOp::SrcCopy)
        std::fill_n(d, n, value);
      else
        for (std::size_t k = 0; k < n; ++k) d[k] &= value;
    }
    dst.changed();
    return;
  }
  const bool same = &dst == &src;
  for (long long i = 0; i < y1 - y0; ++i) {
    // Overlapping copies within one image go bottom-up when moving down.
    long long yy = (same && dy > sy) ? (y1 - 1 - i) : (y0 + i);
    // The source row comes first: when both are one image, this writes a pending fill before
    // dst.row() drops the colour.
    const std::uint32_t* s = src.row(static_cast<int>(sy + yy)) + sx + x0;
    std::uint32_t* d = dst.row(static_cast<int>(dy + yy)) + dx + x0;
    if (op == RasterOp::SrcCopy) {
      // memmove, since source and destination may overlap within a row.
      std::memmove(d, s, n * sizeof(std::uint32_t));
    } else {
      for (std::size_t k = 0; k < n; ++k) d[k] &= s[k];
    }
  }
  dst.changed();
}

}  // namespace toolkit
