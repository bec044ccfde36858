#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// The widget that the form last gave the focus before its window was shown:
// GTK may pick another when the window maps, so the window hands it over then.
class FocusRequest {
 public:
  void ask(GtkWidget* widget) { wanted_ = widget; }
  // A widget that goes away is no longer wanted.
  void forget(GtkWidget* widget) {
    if (wanted_ == widget) wanted_ = nullptr;
  }
  GtkWidget* take() {
    GtkWidget* w = wanted_;
    wanted_ = nullptr;
    return w;
  }

 private:
  GtkWidget* wanted_ = nullptr;
};

}  // namespace toolkit::gtk
