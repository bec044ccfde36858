#pragma once
#include <gtk/gtk.h>

#include <string>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/native_control.h"

namespace toolkit::gtk {

// The look of one dialog window's widgets: the form's font, and borders,
// padding and least sizes small enough for controls laid out in twips to show
// their captions whole, scaled with the screen. It applies under the window
// alone (a style class of its own); other windows keep the theme's look.
class DialogStyle {
 public:
  explicit DialogStyle(GtkWidget* window);
  DialogStyle(const DialogStyle&) = delete;
  DialogStyle& operator=(const DialogStyle&) = delete;
  ~DialogStyle();

  // Throws StyleError should GTK refuse the style sheet.
  void apply(const WidgetStyle& style);

 private:
  std::string class_;
  GObjectPtr<GtkCssProvider> provider_;
  bool installed_ = false;
};

// The style sheet itself, for the windows with the style class given.
std::string DialogCss(const WidgetStyle& style, const std::string& window_class);

}  // namespace toolkit::gtk
