#pragma once
#include <gdk/gdk.h>

#include <cstdint>
#include <vector>

#include "toolkit/graphics/cursor.h"
#include "toolkit/gtk/gobject_ptr.h"

namespace toolkit::gtk {

// The cursor as premultiplied ARGB32 pixels, row by row. AND 1 XOR 0 leaves the
// screen alone (transparent); AND 0 paints black (XOR 0) or white (XOR 1);
// AND 1 XOR 1 would invert the screen, which ARGB cannot, so it is black.
std::vector<std::uint32_t> CursorArgb(const CursorImage& image);

// A GDK cursor made of those pixels, with the image's hot spot.
GObjectPtr<GdkCursor> MakeGdkCursor(GdkDisplay* display, const CursorImage& image);

}  // namespace toolkit::gtk
