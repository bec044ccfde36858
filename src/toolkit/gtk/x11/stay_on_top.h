#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// Keeps a realized top-level window above the others: marked
// _NET_WM_STATE_ABOVE (by the window manager, or by us without one) and
// raised again whenever another window covers part of it, since a window
// mapped later (or an override-redirect popup) lands on top.
void StayOnTop(GtkWidget* window);

// Marks and raises the window now; for a window that no window manager
// manages (GTK asks one for the state itself) and when the window maps.
void RaiseToTop(GtkWidget* window);

// Makes a realized, hidden top-level window override-redirect, so that its
// raises are its own: a window manager keeps the windows it manages below
// other programs' popups, and redirects their raises. Nothing is done, and
// false returned, while the window is mapped or a window manager still holds
// it after a hide (it would go on managing it). Under a Wayland compositor's
// X window manager, which gives the keyboard, the pointer's cursor and even
// the map only to windows it manages, the window stays managed and goes
// full-screen instead, and true is returned.
bool StackOnItsOwn(GtkWidget* window);

}  // namespace toolkit::gtk
