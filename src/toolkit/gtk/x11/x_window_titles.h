#pragma once
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace toolkit::gtk {

// The titles an X window carries, as UTF-8: _NET_WM_NAME (UTF8_STRING) and
// WM_NAME converted from its own encoding (STRING, COMPOUND_TEXT, UTF8_STRING).
// Missing ones are left out. Call inside an X error trap.
std::vector<std::string> WindowTitles(Display* display, Window window);

// Whether a top-level window of any client, mapped or not, has exactly this
// title: a child of the root, or a client window (one with WM_STATE) inside a
// window manager's frame. Call inside an X error trap.
bool TopLevelWindowWithTitle(Display* display, const std::string& title);

}  // namespace toolkit::gtk
