/*
 * Reads window titles from X properties and searches the window trees of the display's screens for
 * one. The search tests a root's children directly, then descends into them for clients that a
 * window manager has reparented. Both tests go through WindowTitles, so a match on either property
 * counts. Other programs' windows can vanish between two requests, which is why the caller's X
 * error trap must be in place; a request that fails counts as no title or no children.
 */
#include "toolkit/gtk/x11/x_window_titles.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>

#include "toolkit/gtk/x11/x_handles.h"

namespace toolkit::gtk {

namespace {

// Frames of some window managers nest the client two levels down.
constexpr int kFrameDepth = 3;

std::string NetWmName(Display* display, Window window) {
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  // The length counts 32-bit units, so LONG_MAX / 4 asks for the whole property. Success is also
  // returned for a missing property or one of another type, hence the look at type and format
  // below.
  if (XGetWindowProperty(display, window, net_wm_name, 0, LONG_MAX / 4, False, utf8, &type, &format,
                         &count, &after, &raw) != Success)
    return {};
  XMallocPtr<unsigned char> data(raw);
  if (type != utf8 || format != 8 || !data) return {};
  return std::string(reinterpret_cast<char*>(data.get()), count);
}

// WM_NAME in the encoding its owner chose, as UTF-8.
bool WmName(Display* display, Window window, std::string& out) {
  XTextProperty prop{};
  if (!XGetTextProperty(display, window, &prop, XA_WM_NAME)) return false;
  XMallocPtr<unsigned char> value(prop.value);
  if (!prop.value || prop.format != 8) return false;
  // An empty WM_NAME is a title too, unlike an empty _NET_WM_NAME, which WindowTitles drops.
  if (prop.nitems == 0) {
    out.clear();
    return true;
  }
  char** raw = nullptr;
  int n = 0;
  const int converted = Xutf8TextPropertyToTextList(display, &prop, &raw, &n);
  const XStringListPtr list(raw);
  // A positive result counts characters that could not be converted, and the list is still usable;
  // negative ones are errors.
  if (converted < Success || !list) return false;
  out.clear();
  // The property may hold several strings with null bytes between; they are joined without a
  // separator, "ab" and "cd" to "abcd".
  for (int i = 0; i < n; ++i) out += list.get()[i];
  return true;
}

bool HasWmState(Display* display, Window window) {
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  // A length of 0 fetches no data, yet the type still comes back: None means that the window lacks
  // the property.
  if (XGetWindowProperty(display, window, wm_state, 0, 0, False, AnyPropertyType, &type, &format,
                         &count, &after, &raw) != Success)
    return false;
  XMallocPtr<unsigned char> data(raw);
  return type != None;
}

bool HasTitle(Display* display, Window window, const std::string& title) {
  const std::vector<std::string> titles = WindowTitles(display, window);
  return std::find(titles.begin(), titles.end(), title) != titles.end();
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* raw = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display, window, &root, &parent, &raw, &n)) return {};
  XMallocPtr<Window> children(raw);
  // Copied out because the array from Xlib is freed on return; it is null for a window without
  // children.
  return std::vector<Window>(raw, raw + (raw ? n : 0));
}

// Client windows reparented below a root child by a window manager.
bool FramedClientWithTitle(Display* display, Window frame, const std::string& title, int depth) {
  if (depth > kFrameDepth) return false;
  for (Window child : Children(display, frame)) {
    // Without the WM_STATE test, a titled inner window of some client would pass for a top-level
    // one.
    if (HasWmState(display, child) && HasTitle(display, child, title)) return true;
    if (FramedClientWithTitle(display, child, title, depth + 1)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> WindowTitles(Display* display, Window window) {
  std::vector<std::string> titles;
  std::string net = NetWmName(display, window);
  if (!net.empty()) titles.push_back(std::move(net));
  std::string wm;
  if (WmName(display, window, wm)) titles.push_back(std::move(wm));
  return titles;
}

bool TopLevelWindowWithTitle(Display* display, const std::string& title) {
  for (int s = 0; s < ScreenCount(display); ++s) {
    for (Window top : Children(display, RootWindow(display, s))) {
      if (HasTitle(display, top, title)) return true;
      // Depth 2 is the level of top's children: they and their children (3) are tested, and depth
      // 4 ends the descent.
      if (FramedClientWithTitle(display, top, title, 2)) return true;
    }
  }
  return false;
}

}  // namespace toolkit::gtk
