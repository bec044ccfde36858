/*
 * Turns a cursor's two bit masks into ARGB pixels, and those into a GDK cursor by way of a Cairo
 * image surface. The pixels are built first, tightly packed, then copied into the surface row by
 * row. An image without area yields an empty vector, which becomes a null cursor.
 */
#include "toolkit/gtk/cursor_pixels.h"

#include <cairo.h>

#include <cstring>

#include "toolkit/gtk/handles.h"

namespace toolkit::gtk {

namespace {
// Alpha is only ever 0 or 255, so the premultiplied and the plain value are the same.
constexpr std::uint32_t kTransparent = 0x00000000u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

std::vector<std::uint32_t> CursorArgb(const CursorImage& image) {
  std::vector<std::uint32_t> pixels;
  if (image.width <= 0 || image.height <= 0) return pixels;
  pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool a = image.and_bit(x, y);
      const bool x_bit = image.xor_bit(x, y);
      if (a && !x_bit)
        pixels.push_back(kTransparent);
      else if (!a && x_bit)
        pixels.push_back(kWhite);
      else
        pixels.push_back(kBlack);
    }
  }
  return pixels;
}

GObjectPtr<GdkCursor> MakeGdkCursor(GdkDisplay* display, const CursorImage& image) {
  const std::vector<std::uint32_t> pixels = CursorArgb(image);
  if (pixels.empty()) return nullptr;
  const CairoSurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
  // Cairo reports failure through an error surface, not null, so the status comes before any use
  // of the data.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // Cairo sets the distance between rows, so each is copied to its own offset.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(data + static_cast<std::size_t>(y) * stride,
                &pixels[static_cast<std::size_t>(y) * image.width],
                static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
  cairo_surface_mark_dirty(surface.get());
  return GObjectPtr<GdkCursor>(
      gdk_cursor_new_from_surface(display, surface.get(), image.hot_x, image.hot_y));
}

}  // namespace toolkit::gtk
