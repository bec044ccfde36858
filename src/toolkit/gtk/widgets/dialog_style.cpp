#include "toolkit/gtk/widgets/dialog_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "toolkit/gtk/load_css.h"
#include "toolkit/number_text.h"

namespace toolkit::gtk {

namespace {

// A CSS string: the family names that fontconfig knows may hold anything.
std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

std::string DialogCss(const WidgetStyle& style, const std::string& window_class) {
  const double scale = style.scale > 0 ? style.scale : 1;
  // Lengths at 96 dpi, in whole pixels at the screen's; a line stays a line.
  auto px = [&](double at_96) {
    return std::to_string(std::max(1L, std::lround(at_96 * scale))) + "px";
  };
  const std::string w = "window." + window_class;
  // CSS takes a full stop for the decimal mark, whatever the user's locale.
  const std::string size = FixedText(style.font.pixel_size, 2) + "px";
  std::ostringstream css;
  css << w << ", " << w << " * { font-family: " << Quoted(style.font.family)
      << "; font-size: " << size << "; }\n";
  css << w << " button { min-height: 0; min-width: 0; padding: " << px(1) << " " << px(4)
      << "; border-width: " << px(1) << "; border-radius: " << px(3) << "; outline-offset: -"
      << px(2) << "; }\n";
  css << w << " entry { min-height: 0; padding: " << px(1) << " " << px(3)
      << "; border-width: " << px(1) << "; border-radius: " << px(2) << "; }\n";
  css << w << " radiobutton, " << w << " checkbutton { min-height: 0; padding: 0;"
      << " outline-offset: 0; }\n";
  css << w << " radiobutton radio, " << w << " checkbutton check { min-width: " << px(10)
      << "; min-height: " << px(10) << "; margin: 0 " << px(3) << " 0 " << px(1)
      << "; border-width: " << px(1) << "; }\n";
  css << w << " radiobutton label, " << w << " checkbutton label { margin: 0; padding: 0; }\n";
  // A drop-down list's arrow, and its entries as compact as a list's rows (its
  // popup takes this window's style: GTK places it under the list's node).
  css << w << " combobox arrow { min-width: " << px(12) << "; min-height: " << px(12) << "; }\n";
  css << w << " menu { padding: " << px(1) << " 0; }\n";
  css << w << " menuitem { min-height: 0; padding: " << px(1) << " " << px(4) << "; }\n";
  // The caption stands in from the frame's corner, the border reaching it:
  // the frame's padding moves both in, the border's margin takes it back out.
  css << w << " frame { padding: 0 " << px(6) << "; }\n";
  css << w << " frame > border { border-width: " << px(1) << "; margin: 0 -" << px(6) << "; }\n";
  css << w << " frame > label { margin: 0 " << px(2) << "; padding: 0; }\n";
  // Arrows at both ends, as a dialog's scroll bars have, for the small steps.
  css << w << " scrollbar { -GtkScrollbar-has-backward-stepper: true;"
      << " -GtkScrollbar-has-forward-stepper: true; }\n";
  css << w << " scrollbar slider { min-width: " << px(6) << "; min-height: " << px(6)
      << "; margin: 0; border-width: " << px(3) << "; }\n";
  css << w << " scrollbar.horizontal slider { min-width: " << px(16) << "; }\n";
  css << w << " scrollbar.vertical slider { min-height: " << px(16) << "; }\n";
  css << w << " scrollbar button { min-width: " << px(12) << "; min-height: " << px(12)
      << "; padding: 0; }\n";
  css << w << " scrolledwindow.frame { border-width: " << px(1) << "; }\n";
  css << w << " treeview { -GtkTreeView-vertical-separator: " << px(2)
      << "; -GtkTreeView-horizontal-separator: " << px(2) << "; }\n";
  return css.str();
}

DialogStyle::DialogStyle(GtkWidget* window) : provider_(gtk_css_provider_new()) {
  // A class of this window's own: two dialogs may have different fonts.
  char name[48];
  std::snprintf(name, sizeof name, "sorazumi-dialog-%p", static_cast<void*>(window));
  class_ = name;
  for (char& c : class_)
    if (!g_ascii_isalnum(c) && c != '-') c = '-';
  gtk_style_context_add_class(gtk_widget_get_style_context(window), class_.c_str());
}

DialogStyle::~DialogStyle() {
  if (installed_)
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(provider_.get()));
}

void DialogStyle::apply(const WidgetStyle& style) {
  LoadCss(provider_.get(), DialogCss(style, class_));
  if (installed_) return;
  // For the screen, as a window's own provider would not reach its children;
  // the selectors keep it to this window.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                            GTK_STYLE_PROVIDER(provider_.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  installed_ = true;
}

}  // namespace toolkit::gtk
