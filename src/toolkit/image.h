#pragma once
#include <cairo.h>

#include <cstdint>
#include <optional>

#include "toolkit/color.h"

namespace toolkit {

// A persistent raster image: a Cairo RGB24 image surface that owns its pixels.
// Direct pixel access and Cairo drawing may be mixed; the accessors keep Cairo's
// view of the pixels in step.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = 0);
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Null for an empty image. Pixels are up to date for Cairo to read or draw.
  cairo_surface_t* surface() const;

  // Raw pixels (0x00RRGGBB words). Call changed() after writing through these.
  std::uint32_t* row(int y);
  const std::uint32_t* row(int y) const;
  int stride_words() const { return stride_words_; }
  void changed();

  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
  // Fills the whole image. The pixels are written only when something reads
  // them: a uniform image used as a mask is never written at all.
  void fill(Color c);
  // The pixel (0x00RRGGBB) of every pixel, while the image is known to be uniform.
  std::optional<std::uint32_t> uniform_pixel() const { return uniform_; }

  // New size; the overlapping top-left part keeps its pixels, new area gets `fill`.
  void resize(int width, int height, Color fill);

 private:
  void flush() const;
  void write_pending_fill() const;
  cairo_surface_t* surface_ = nullptr;
  std::optional<std::uint32_t> uniform_;
  mutable bool fill_pending_ = false;
  int width_ = 0;
  int height_ = 0;
  int stride_words_ = 0;
};

enum class RasterOp { SrcCopy, SrcAnd };

// Copies the w x h block at (sx, sy) of src onto dst at (dx, dy). Pixels whose
// source or destination lies outside its image are not copied.
void BitBlt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy,
            RasterOp op);

}  // namespace toolkit
