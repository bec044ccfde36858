/*
 * Reads colours from the current theme without creating a widget: a style context is given the
 * path of a window, asked for its background or text colour, and the answer is packed into an
 * integer. A new context is built for each call that asks for a supported element.
 */
#include "toolkit/gtk/theme_colors.h"

#include <cmath>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/system_colors.h"

namespace toolkit::gtk {

namespace {

// Red goes in the lowest byte: red 1.0, green 0.5 and blue 0 become 255, 128 and 0, hence
// 0x000080FF. A colour that is even partly transparent gives none.
std::optional<Color> Solid(const GdkRGBA& c) {
  if (c.alpha < 1.0) return std::nullopt;
  auto channel = [](double v) { return static_cast<Color>(std::lround(v * 255.0)) & 0xFFu; };
  return channel(c.red) | (channel(c.green) << 8) | (channel(c.blue) << 16);
}

// A style context as a plain top-level window has it.
GObjectPtr<GtkStyleContext> WindowContext(GdkScreen* screen) {
  // The path stands in for a widget when GTK matches the theme's CSS rules.
  GtkWidgetPath* path = gtk_widget_path_new();
  gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
  gtk_widget_path_iter_set_object_name(path, -1, "window");
  gtk_widget_path_iter_add_class(path, -1, GTK_STYLE_CLASS_BACKGROUND);
  GObjectPtr<GtkStyleContext> context(gtk_style_context_new());
  gtk_style_context_set_screen(context.get(), screen);
  gtk_style_context_set_path(context.get(), path);
  gtk_widget_path_unref(path);
  return context;
}

}  // namespace

std::optional<Color> ThemeSystemColor(GdkScreen* screen, int index) {
  if (index != kColorBtnFace && index != kColorWindowText && index != kColorBtnText)
    return std::nullopt;
  const GObjectPtr<GtkStyleContext> context = WindowContext(screen);
  if (index == kColorBtnFace) {
    GdkRGBA* background = nullptr;
    // GTK hands back an allocated copy, which is ours to free once Solid() has read it.
    gtk_style_context_get(context.get(), GTK_STATE_FLAG_NORMAL, GTK_STYLE_PROPERTY_BACKGROUND_COLOR,
                          &background, nullptr);
    if (!background) return std::nullopt;
    const std::optional<Color> c = Solid(*background);
    gdk_rgba_free(background);
    return c;
  }
  GdkRGBA text;
  gtk_style_context_get_color(context.get(), GTK_STATE_FLAG_NORMAL, &text);
  return Solid(text);
}

}  // namespace toolkit::gtk
