#include "toolkit/gtk/x11/own_window_errors.h"

#include <array>

// Xlib's own header, for the display's resource ids and the error hooks; it
// defines min and max.
#include <X11/Xlibint.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/render.h>
#undef min
#undef max

namespace toolkit::gtk {

namespace {

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

// Xlib keeps these for each error code of the display; the program has one.
std::array<WireToError, 256> earlier{};

bool Ours(Display* display, XID id) {
  const auto* d = reinterpret_cast<const _XDisplay*>(display);
  return id != 0 && (id & ~d->resource_mask) == d->resource_base;
}

// Xlib turns every error from the wire through this before any handler or
// GDK trap sees it; False drops it.
Bool Convert(Display* display, XErrorEvent* event, xError* wire) {
  if (Ours(display, event->resourceid)) return False;
  const WireToError next = earlier[event->error_code];
  return next ? next(display, event, wire) : True;
}

}  // namespace

void ForgiveErrorsOnOwnWindows(Display* display) {
  std::array<int, 5> codes{BadWindow, BadDrawable, BadPixmap, BadGC, 0};
  int event_base = 0, error_base = 0;
  if (XRenderQueryExtension(display, &event_base, &error_base)) codes[4] = error_base + BadPicture;
  for (int code : codes) {
    if (code <= 0 || code > 255) continue;
    const WireToError previous = XESetWireToError(display, code, &Convert);
    if (previous != &Convert) earlier[static_cast<std::size_t>(code)] = previous;
  }
}

}  // namespace toolkit::gtk
