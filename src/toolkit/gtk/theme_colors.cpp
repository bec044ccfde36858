/*
 * Answers three system colour indexes from the current GTK theme, without needing a real window.
 * It builds a style context for a window's path, reads the background or text colour from it, and
 * packs the result unless it is translucent.
 */
#include "toolkit/gtk/theme_colors.h"

#include <cmath>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/system_colors.h"

namespace toolkit::gtk {

namespace {

std::optional<Color> Solid(const GdkRGBA& c) {
  if (c.alpha < 1.0) return std::nullopt;
  // Red ends up in the lowest byte: red 1.0, green 0.5 and blue 0 become 255, 128 and 0, packed as
  // 0x000080FF.
  auto channel = [](double v) { return static_cast<Color>(std::lround(v * 255.0)) & 0xFFu; };
  return channel(c.red) | (channel(c.green) << 8) | (channel(c.blue) << 16);
}

// A style context as a plain top-level window has it.
GObjectPtr<GtkStyleContext> WindowContext(GdkScreen* screen) {
  // Theme rules match on this path, so its type, node name and class stand in for a widget.
  const GtkWidgetPathPtr path(gtk_widget_path_new());
  gtk_widget_path_append_type(path.get(), GTK_TYPE_WINDOW);
  gtk_widget_path_iter_set_object_name(path.get(), -1, "window");
  gtk_widget_path_iter_add_class(path.get(), -1, GTK_STYLE_CLASS_BACKGROUND);
  GObjectPtr<GtkStyleContext> context(gtk_style_context_new());
  gtk_style_context_set_screen(context.get(), screen);
  gtk_style_context_set_path(context.get(), path.get());
  return context;
}

}  // namespace

std::optional<Color> ThemeSystemColor(GdkScreen* screen, int index) {
  if (index != kColorBtnFace && index != kColorWindowText && index != kColorBtnText)
    return std::nullopt;
  const GObjectPtr<GtkStyleContext> context = WindowContext(screen);
  if (index == kColorBtnFace) {
    GdkRGBA* raw = nullptr;
    gtk_style_context_get(context.get(), GTK_STATE_FLAG_NORMAL, GTK_STYLE_PROPERTY_BACKGROUND_COLOR,
                          &raw, nullptr);
    // GTK hands out an allocated copy of the colour, which this pointer frees on every return.
    const GdkRgbaPtr background(raw);
    if (!background) return std::nullopt;
    return Solid(*background);
  }
  GdkRGBA text;
  gtk_style_context_get_color(context.get(), GTK_STATE_FLAG_NORMAL, &text);
  return Solid(text);
}

}  // namespace toolkit::gtk
