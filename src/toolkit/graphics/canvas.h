#pragma once
#include <cairo.h>

#include <cstdint>

#include "toolkit/graphics/image.h"
#include "toolkit/graphics/pixel_rect.h"

namespace toolkit {

// What a window's content is painted onto. The form asks for two things only:
// flat colour and images, so a backend may put them on the screen its own way.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // Fills `rect` with the pixel 0x00RRGGBB.
  virtual void fill(const PixelRect& rect, std::uint32_t pixel) = 0;
  // Puts `part` of `image` (in the image's own pixels, within it) where it
  // falls when the image's top left is at (x, y).
  virtual void put_image(const Image& image, int x, int y, const PixelRect& part) = 0;
};

// Paints through a Cairo context: images, GTK's own frames.
class CairoCanvas final : public Canvas {
 public:
  explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}
  void fill(const PixelRect& rect, std::uint32_t pixel) override;
  void put_image(const Image& image, int x, int y, const PixelRect& part) override;

 private:
  // An image whose pixels are another's ANDed with a mask, put straight from
  // that one onto an image surface: the fade's picture is then never written
  // whole, only what is shown of it. False when it cannot be done here.
  bool compose(const Image& image, int x, int y, const PixelRect& part);

  cairo_t* cr_;
};

}  // namespace toolkit
