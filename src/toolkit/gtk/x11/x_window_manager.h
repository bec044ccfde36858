#pragma once
#include <X11/Xlib.h>

namespace toolkit::gtk {

// Whether a window manager runs on the window's screen: the root carries
// _NET_SUPPORTING_WM_CHECK naming a live window that carries it too.
// Call inside an X error trap.
bool WindowManagerRunning(Display* display, Window window);

// Whether a window manager holds the window: reparented into its frame, or
// still carrying the WM_STATE it set (not yet released after a hide). Call
// inside an X error trap.
bool HeldByWindowManager(Display* display, Window window);

// Whether a window manager runs and the X server is a Wayland compositor's
// (XWayland). Call inside an X error trap.
bool UnderXWaylandWindowManager(Display* display, Window window);

// Adds `state` (e.g. "_NET_WM_STATE_ABOVE") to the window's _NET_WM_STATE, as a
// window manager would; used when none runs. Call inside an X error trap.
void AddNetWmState(Display* display, Window window, const char* state);

}  // namespace toolkit::gtk
