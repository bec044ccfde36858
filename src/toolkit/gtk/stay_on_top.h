#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// Keeps a realized top-level window above the others: marked
// _NET_WM_STATE_ABOVE (by the window manager, or by us without one) and
// raised again whenever another window covers part of it, since a window
// mapped later (or an override-redirect popup) lands on top.
void StayOnTop(GtkWidget* window);

// Marks and raises the window now; for a window manager's absence (GTK asks
// one for the state itself) and when the window maps.
void RaiseToTop(GtkWidget* window);

}  // namespace toolkit::gtk
