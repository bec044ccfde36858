/*
 * Paints flat colour and images through a Cairo context. An image goes first to a direct path that
 * reads the pixels of the image it was derived from, masks them and writes them into the target's
 * memory. When that path declines, Cairo paints the image's own surface instead. Both routes
 * replace what was there instead of blending, and both keep to the context's clip.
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

// Every refusal comes before the first write, so after false the target is untouched and put_image
// can paint the same part through Cairo. True can also mean that the clip left nothing to draw.
bool CairoCanvas::compose(const Image& image, int x, int y, const PixelRect& part) {
  const auto& derived = image.derivation();
  if (!derived) return false;
  const Image* source = derived->current_source();
  if (!source || source->empty()) return false;
  // The part in the source's pixels: with derived->x 10 and part.x 5, reading starts at source
  // column 15. A part that reaches past the source is refused whole, not trimmed.
  const PixelRect from{derived->x + part.x, derived->y + part.y, part.width, part.height};
  if (Intersect(from, {0, 0, source->width(), source->height()}) != from) return false;
  cairo_surface_t* target = cairo_get_target(cr_);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  double scale_x = 1, scale_y = 1;
  cairo_surface_get_device_scale(target, &scale_x, &scale_y);
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // Whole pixels only: a plain shift from user space to the surface's pixels.
  if (scale_x != 1 || scale_y != 1 || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 ||
      m.x0 != static_cast<int>(m.x0) || m.y0 != static_cast<int>(m.y0))
    return false;
  double offset_x = 0, offset_y = 0;
  cairo_surface_get_device_offset(target, &offset_x, &offset_y);
  if (offset_x != static_cast<int>(offset_x) || offset_y != static_cast<int>(offset_y))
    return false;
  const int shift_x = static_cast<int>(m.x0 + offset_x),
            shift_y = static_cast<int>(m.y0 + offset_y);
  // Cairo reports an error status here when the clip cannot be expressed as rectangles. The
  // rectangles are in user space, hence the shift added to each below.
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr_);
  if (clips->status != CAIRO_STATUS_SUCCESS) {
    cairo_rectangle_list_destroy(clips);
    return false;
  }
  // Cairo must finish its pending drawing before the memory is accessed directly, and be told
  // afterwards which pixels changed.
  cairo_surface_flush(target);
  auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
  const int stride = cairo_image_surface_get_stride(target) / 4;
  const PixelRect surface{0, 0, cairo_image_surface_get_width(target),
                          cairo_image_surface_get_height(target)};
  // On ARGB32 the alpha bits are set in both words, so the result stays opaque: 0x00FF8040 with
  // and_pixel 0x00F0F0F0 gives 0xFFF08040.
  const std::uint32_t mask = derived->and_pixel | (format == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0);
  const std::uint32_t opaque = format == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0;
  const std::uint32_t* first = source->row(0);
  const int source_stride = source->stride_words();
  // Where the part lands, in the surface's pixels.
  const PixelRect landing{x + part.x + shift_x, y + part.y + shift_y, part.width, part.height};
  for (int i = 0; i < clips->num_rectangles; ++i) {
    const cairo_rectangle_t& c = clips->rectangles[i];
    const PixelRect clip{static_cast<int>(c.x) + shift_x, static_cast<int>(c.y) + shift_y,
                         static_cast<int>(c.width), static_cast<int>(c.height)};
    const PixelRect r = Intersect(Intersect(landing, clip), surface);
    if (r.empty()) continue;
    for (int row = r.y; row < r.y + r.height; ++row) {
      // Clipping may have moved r inside landing, so the same distance is added to the source
      // position.
      const std::uint32_t* __restrict s =
          first + static_cast<std::ptrdiff_t>(from.y + row - landing.y) * source_stride +
          (from.x + r.x - landing.x);
      std::uint32_t* __restrict d = pixels + static_cast<std::ptrdiff_t>(row) * stride + r.x;
      for (int k = 0; k < r.width; ++k) d[k] = (s[k] | opaque) & mask;
    }
    cairo_surface_mark_dirty_rectangle(target, r.x, r.y, r.width, r.height);
  }
  cairo_rectangle_list_destroy(clips);
  return true;
}

void CairoCanvas::put_image(const Image& image, int x, int y, const PixelRect& part) {
  if (part.empty() || image.empty()) return;
  if (compose(image, x, y, part)) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr_, x + part.x, y + part.y, part.width, part.height);
  cairo_clip(cr_);
  cairo_set_source_surface(cr_, image.surface(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

}  // namespace toolkit
