#pragma once
#include <X11/Xlib.h>

namespace toolkit::gtk {

// Another program may destroy a window of ours at any moment, and what we
// (and GTK) ask of it, of the pixmaps and pictures made on it, then fails
// until we hear of it. From this call on, those errors about resources of
// our own are dropped before any handler sees them; every other error goes
// on as before, to GDK's traps and handler.
void ForgiveErrorsOnOwnWindows(Display* display);

}  // namespace toolkit::gtk
