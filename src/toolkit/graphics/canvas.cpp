/*
 * Paints flat colour and parts of images through a Cairo context; each method works between a save
 * and a restore, so its clip, operator and source do not reach later drawing.
 */
#include "toolkit/graphics/canvas.h"

namespace toolkit {

void CairoCanvas::fill(const PixelRect& rect, std::uint32_t pixel) {
  if (rect.empty()) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr_, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                       (pixel & 0xFF) / 255.0);
  cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::put_image(const Image& image, int x, int y, const PixelRect& part) {
  if (part.empty() || image.empty()) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr_, x + part.x, y + part.y, part.width, part.height);
  cairo_clip(cr_);
  // The whole image is anchored at (x, y); the clip lets only `part` through.
  cairo_set_source_surface(cr_, image.surface(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

}  // namespace toolkit
