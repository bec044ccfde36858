#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// Sets a window that GTK laid out itself (a message dialog) at the size the
// program's own dialogs take: with GDK's window scale held at one, GTK draws
// one of its pixels a screen pixel and its text at its own resolution. Every
// margin, spacing, border width, padding and least size in the window grows
// by `scale` screen pixels a pixel, and its text takes `dpi` screen pixels an
// inch. Call once, before the window is shown.
void ScaleWindow(GtkWidget* window, double scale, double dpi);

}  // namespace toolkit::gtk
