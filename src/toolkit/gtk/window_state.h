#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// Whether a top-level window is on the screen: mapped, and not withdrawn by
// its window manager.
inline bool MappedOnScreen(GtkWidget* window) {
  return gtk_widget_get_mapped(window) &&
         (gdk_window_get_state(gtk_widget_get_window(window)) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}

}  // namespace toolkit::gtk
