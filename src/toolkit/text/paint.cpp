/*
 * Draws a finished layout through a short-lived Cairo context, glyph runs first and then all
 * strokes as one filled path.
 */
#include "toolkit/text/paint.h"

#include "toolkit/text/handles.h"
#include "toolkit/text/text_error.h"

namespace toolkit::text {

void Paint(const Layout& layout, Image& image, double x, double y, Color color) {
  if (image.empty()) return;
  {
    CairoPtr cr(cairo_create(image.surface()));
    cairo_translate(cr.get(), x, y);
    // Red is the low byte and blue the third: 0x0000FF gives (1, 0, 0).
    cairo_set_source_rgb(cr.get(), (color & 0xFFu) / 255.0, ((color >> 8) & 0xFFu) / 255.0,
                         ((color >> 16) & 0xFFu) / 255.0);
    for (const GlyphRun& run : layout.runs) {
      // The scaled fonts carry the turn; the context only translates.
      cairo_set_scaled_font(cr.get(), run.face->scaled_font(run.turned));
      cairo_show_glyphs(cr.get(), run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    for (const Stroke& stroke : layout.strokes) {
      cairo_rectangle(cr.get(), stroke.x, stroke.y, stroke.width, stroke.height);
    }
    cairo_fill(cr.get());
    // A Cairo context keeps its first error, so one check covers the drawing calls above.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      throw TextError(std::string("Cairo cannot draw text: ") +
                      cairo_status_to_string(cairo_status(cr.get())));
    }
  }
  // Runs after the inner block has destroyed the context.
  image.changed();
}

}  // namespace toolkit::text
