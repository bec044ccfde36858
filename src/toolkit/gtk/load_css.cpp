/*
 * Loads a style sheet into a GTK provider and turns a refusal into a StyleError with GTK's
 * message, or a fallback text without one.
 */
#include "toolkit/gtk/load_css.h"

#include "toolkit/gtk/handles.h"

namespace toolkit::gtk {

void LoadCss(GtkCssProvider* provider, const std::string& css) {
  GError* raw = nullptr;
  const bool loaded =
      gtk_css_provider_load_from_data(provider, css.data(), static_cast<gssize>(css.size()), &raw);
  const GErrorPtr error(raw);
  if (loaded) return;
  throw StyleError(std::string("style sheet refused: ") +
                   (error ? error->message : "unknown error"));
}

}  // namespace toolkit::gtk
