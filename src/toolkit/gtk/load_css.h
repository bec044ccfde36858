#pragma once
#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

namespace toolkit::gtk {

// GTK refused a style sheet that we made.
class StyleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads `css` into the provider; throws StyleError when GTK cannot parse it.
void LoadCss(GtkCssProvider* provider, const std::string& css);

}  // namespace toolkit::gtk
