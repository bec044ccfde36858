#include "toolkit/gtk/widgets/scaled_window.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/load_css.h"
#include "toolkit/number_text.h"

namespace toolkit::gtk {

namespace {

int Scaled(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

std::string Px(int length) { return std::to_string(length) + "px"; }

std::string Sides(const GtkBorder& b, double scale) {
  return Px(Scaled(b.top, scale)) + " " + Px(Scaled(b.right, scale)) + " " +
         Px(Scaled(b.bottom, scale)) + " " + Px(Scaled(b.left, scale));
}

// What the theme gives one widget, scaled, as a style of that widget alone.
std::string ScaledStyle(GtkWidget* widget, double scale, double dpi) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  const GtkStateFlags state = gtk_style_context_get_state(context);
  GtkBorder margin{}, padding{}, border{};
  gtk_style_context_get_margin(context, state, &margin);
  gtk_style_context_get_padding(context, state, &padding);
  gtk_style_context_get_border(context, state, &border);
  int min_width = 0;
  int min_height = 0;
  PangoFontDescription* font_given = nullptr;
  gtk_style_context_get(context, state, "min-width", &min_width, "min-height", &min_height, "font",
                        &font_given, nullptr);
  const PangoFontDescriptionPtr font(font_given);
  std::ostringstream css;
  css << "* { margin: " << Sides(margin, scale) << "; padding: " << Sides(padding, scale)
      << "; border-width: " << Sides(border, scale)
      << "; min-width: " << Px(Scaled(min_width, scale))
      << "; min-height: " << Px(Scaled(min_height, scale)) << ";";
  if (font) {
    const double size =
        pango_font_description_get_size(font.get()) / static_cast<double>(PANGO_SCALE);
    if (size > 0) {
      // Points at the screen's resolution, or the theme's pixels scaled.
      const double px = pango_font_description_get_size_is_absolute(font.get()) ? size * scale
                                                                                : size * dpi / 72.0;
      // A style sheet's number, whatever the user's locale writes.
      css << " font-size: " << FixedText(px, 2) << "px;";
    }
  }
  // The dialogs' own lengths, which they set again whenever their style
  // changes: a message dialog's border stands 7 pixels inside its setting.
  if (GTK_IS_MESSAGE_DIALOG(widget)) {
    int border_setting = 0;
    gtk_widget_style_get(widget, "message-border", &border_setting, nullptr);
    css << " -GtkMessageDialog-message-border: "
        << Scaled(std::max(0, border_setting - 7), scale) + 7 << ";";
  }
  if (GTK_IS_DIALOG(widget)) {
    for (const char* name :
         {"content-area-border", "content-area-spacing", "button-spacing", "action-area-border"}) {
      int value = 0;
      gtk_widget_style_get(widget, name, &value, nullptr);
      css << " -GtkDialog-" << name << ": " << Scaled(value, scale) << ";";
    }
  }
  css << " }";
  return css.str();
}

void Collect(GtkWidget* widget, std::vector<GtkWidget*>& out) {
  out.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  // Internal children too (a dialog's action area).
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        Collect(child, *static_cast<std::vector<GtkWidget*>*>(data));
      },
      &out);
}

}  // namespace

void ScaleWindow(GtkWidget* window, double scale, double dpi) {
  if (!(scale > 0) || !(dpi > 0)) return;
  std::vector<GtkWidget*> widgets;
  Collect(window, widgets);
  // Read everything first: a widget's style follows its parent's font.
  std::vector<std::string> styles;
  styles.reserve(widgets.size());
  for (GtkWidget* w : widgets) styles.push_back(ScaledStyle(w, scale, dpi));
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    GtkWidget* w = widgets[i];
    const GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    LoadCss(provider.get(), styles[i]);
    gtk_style_context_add_provider(gtk_widget_get_style_context(w),
                                   GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    gtk_widget_set_margin_start(w, Scaled(gtk_widget_get_margin_start(w), scale));
    gtk_widget_set_margin_end(w, Scaled(gtk_widget_get_margin_end(w), scale));
    gtk_widget_set_margin_top(w, Scaled(gtk_widget_get_margin_top(w), scale));
    gtk_widget_set_margin_bottom(w, Scaled(gtk_widget_get_margin_bottom(w), scale));
    if (GTK_IS_BOX(w))
      gtk_box_set_spacing(GTK_BOX(w), Scaled(gtk_box_get_spacing(GTK_BOX(w)), scale));
    if (GTK_IS_CONTAINER(w)) {
      GtkContainer* c = GTK_CONTAINER(w);
      gtk_container_set_border_width(
          c,
          static_cast<guint>(Scaled(static_cast<int>(gtk_container_get_border_width(c)), scale)));
    }
  }
}

}  // namespace toolkit::gtk
