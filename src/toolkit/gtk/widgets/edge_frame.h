#pragma once
#include <gtk/gtk.h>

namespace toolkit::gtk {

// A GtkFrame whose child covers the whole frame, border and caption included,
// so that what lies in it is placed from the frame's outer edge.
GtkWidget* EdgeFrameNew();

}  // namespace toolkit::gtk
