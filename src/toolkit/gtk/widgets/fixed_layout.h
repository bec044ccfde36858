#pragma once
#include <gtk/gtk.h>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit::gtk {

// A container that gives each child exactly its rectangle, whatever size the
// child would like, and asks nothing for itself: its size is set from outside.
// It has a window of its own, so its children are clipped to it, input
// included; the window paints nothing, so what lies under it shows through.
// Children stack in the order they were put, the last on top.
GtkWidget* FixedLayoutNew();
// `rect` in pixels from the layout's top-left corner.
void FixedLayoutPut(GtkWidget* layout, GtkWidget* child, const PixelRect& rect);
void FixedLayoutMove(GtkWidget* layout, GtkWidget* child, const PixelRect& rect);
// Whether a visible child other than `except` covers the point.
bool FixedLayoutChildCovers(GtkWidget* layout, double x, double y, GtkWidget* except);

}  // namespace toolkit::gtk
