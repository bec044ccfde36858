/*
 * Passes a style sheet to GTK by pointer and length, and turns a refusal into an exception that
 * carries GTK's message.
 */
#include "toolkit/gtk/load_css.h"

namespace toolkit::gtk {

void LoadCss(GtkCssProvider* provider, const std::string& css) {
  GError* error = nullptr;
  if (gtk_css_provider_load_from_data(provider, css.data(), static_cast<gssize>(css.size()),
                                      &error))
    return;
  std::string what = "style sheet refused: ";
  what += error ? error->message : "unknown error";
  // The text is copied already, so nothing leaks when the throw leaves.
  if (error) g_error_free(error);
  throw StyleError(what);
}

}  // namespace toolkit::gtk
