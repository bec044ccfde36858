#pragma once
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "toolkit/graphics/color.h"
#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/graphics/region.h"

namespace toolkit {

class Image;

// One reference to a Cairo surface.
class SurfaceRef {
 public:
  SurfaceRef() = default;
  explicit SurfaceRef(cairo_surface_t* s) : s_(s ? cairo_surface_reference(s) : nullptr) {}
  SurfaceRef(SurfaceRef&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
  SurfaceRef& operator=(SurfaceRef&& other) noexcept {
    if (this != &other) {
      if (s_) cairo_surface_destroy(s_);
      s_ = std::exchange(other.s_, nullptr);
    }
    return *this;
  }
  SurfaceRef(const SurfaceRef&) = delete;
  SurfaceRef& operator=(const SurfaceRef&) = delete;
  ~SurfaceRef() {
    if (s_) cairo_surface_destroy(s_);
  }
  cairo_surface_t* get() const { return s_; }

 private:
  cairo_surface_t* s_ = nullptr;
};

// Which image this is, and how often its pixels changed: what a backend keys
// a copy of the image by. It dies with the image or when the image is resized.
struct ImageIdentity {
  const Image* image = nullptr;
  std::uint64_t version = 0;
};

// What an image's pixels are known to be besides their values: those of a
// block of another image, ANDed with a pixel value. A backend that holds the
// source can then compose them itself instead of taking them all again.
struct Derivation {
  std::weak_ptr<const ImageIdentity> source;
  std::uint64_t version = 0;  // the source's when its pixels were taken
  int x = 0;                  // where this image's top left lies in the source
  int y = 0;
  std::uint32_t and_pixel = 0xFFFFFFFFu;
  // The source, while its pixels are still the ones taken; else null.
  const Image* current_source() const {
    const auto s = source.lock();
    return s && s->version == version ? s->image : nullptr;
  }
};

enum class RasterOp { SrcCopy, SrcAnd };

// The longest side an image can have: what Cairo and X draw with 16-bit
// coordinates.
constexpr int kMaxImageSide = 32767;

// A size that no image can take.
class ImageTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

// A persistent raster image: a Cairo RGB24 image surface that owns its pixels.
// Direct pixel access and Cairo drawing may be mixed; the accessors keep Cairo's
// view of the pixels in step. The image keeps note of where it changed, so that
// only that part need go to the screen.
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
  // Anything may have changed; or only what lies within `within`.
  void changed();
  void changed(const PixelRect& within);
  void changed(const std::vector<PixelRect>& within);
  // Where the image changed since the last call.
  Region take_damage() { return std::exchange(damage_, Region()); }
  std::weak_ptr<const ImageIdentity> identity() const;
  // Counts the changes of the pixels.
  std::uint64_t version() const { return version_; }
  // Square cells, in a grid fixed to the image, that hold a pixel other than
  // black: fine enough to leave out most of the black between the strokes.
  const Region& ink_cells() const;
  // One box a run of those cells' columns, as high as their ink: a column of
  // vertical text each. None when the image is all black.
  const std::vector<PixelRect>& ink_columns() const;
  // Set while every pixel is known to come from another image; see Derivation.
  const std::optional<Derivation>& derivation() const { return derivation_; }

  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
  // Fills the whole image. The pixels are written only when something reads
  // them: a uniform image used as a mask is never written at all.
  void fill(Color c);
  // The pixel (0x00RRGGBB) of every pixel, while the image is known to be uniform.
  std::optional<std::uint32_t> uniform_pixel() const { return uniform_; }

  // New size; the overlapping top-left part keeps its pixels, new area gets `fill`.
  // Throws ImageTooLarge past kMaxImageSide, std::bad_alloc when memory runs out.
  void resize(int width, int height, Color fill);

 private:
  friend void BitBlt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy,
                     RasterOp op);
  // Pixels not written yet: those of `from` (another image's pixels as they
  // were) at (x, y), ANDed with `and_pixel`. A fade step copies and masks a
  // whole image each tick, and a backend that composes it itself never reads
  // the result.
  struct PendingCopy {
    SurfaceRef from;
    int x = 0;
    int y = 0;
    std::uint32_t and_pixel = 0xFFFFFFFFu;
  };
  void flush() const;
  void write_pending_fill() const;
  void write_pending_copy() const;
  // Before anything writes the pixels of surface_: an image that took them
  // lazily keeps its own.
  void own_pixels(bool keep_contents) const;
  // Before the pixels change.
  void modifying();
  mutable cairo_surface_t* surface_ = nullptr;
  std::optional<std::uint32_t> uniform_;
  mutable bool fill_pending_ = false;
  mutable std::optional<PendingCopy> copy_pending_;
  // Another image may hold surface_ as its PendingCopy.
  mutable bool lent_ = false;
  Region damage_;
  mutable std::shared_ptr<ImageIdentity> identity_;  // made when first asked for
  std::optional<Derivation> derivation_;
  std::uint64_t version_ = 0;
  mutable std::optional<std::uint64_t> ink_version_;  // what ink_ was found for
  mutable Region ink_;
  mutable std::vector<PixelRect> ink_columns_;
  int width_ = 0;
  int height_ = 0;
  int stride_words_ = 0;
};

// Copies the w x h block at (sx, sy) of src onto dst at (dx, dy). Pixels whose
// source or destination lies outside its image are not copied.
void BitBlt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy,
            RasterOp op);

}  // namespace toolkit
