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

// Whether the window manager is a Wayland compositor's that hands the
// keyboard only to the X windows it manages: under XWayland the X focus
// alone brings no keys, and KWin's, mutter's and weston's window managers
// give an override-redirect window none (weston's does not even show one).
// wlroots' own (sway, phoc) does. Call inside an X error trap.
bool KeysOnlyForManagedWindows(Display* display, Window window);

// Adds `state` (e.g. "_NET_WM_STATE_ABOVE") to the window's _NET_WM_STATE, as a
// window manager would; used when none runs. Call inside an X error trap.
void AddNetWmState(Display* display, Window window, const char* state);

}  // namespace toolkit::gtk
