#pragma once
#include <X11/Xlib.h>

#include <vector>

#include "toolkit/gtk/monitor_layout.h"

namespace toolkit::gtk {

// The monitors RandR 1.5 lists on the screen of `root`, those made with
// `xrandr --setmonitor` among them; none when the server has no RandR 1.5.
// With none marked primary, the one at the origin is.
std::vector<Monitor> ReadMonitors(Display* display, Window root);

// The root window's size now (the Screen struct lags behind a change).
PixelRect RootSize(Display* display, Window root);

}  // namespace toolkit::gtk
