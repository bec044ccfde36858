/*
 * Finds out whether a window manager runs and whether it holds a window, by reading properties and
 * the window tree, and adds to a window's state list. Both of these checks read through
 * SingleValue, which turns an absent or malformed property into no value.
 * UnderXWaylandWindowManager asks for the window manager first and looks at the monitor names only
 * if one runs.
 */
#include "toolkit/gtk/x11/x_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit::gtk {

namespace {

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

// The one 32-bit value of a window's property of this type, if it has one.
std::optional<unsigned long> SingleValue(Display* display, Window window, Atom property,
                                         Atom property_type) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1, False, property_type, &type, &format,
                         &count, &after, &raw) != Success)
    return std::nullopt;
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (type != property_type || format != 32 || count != 1 || !data) return std::nullopt;
  // Xlib delivers format 32 items as C longs, 8 bytes each on 64-bit Linux, so the cast is to
  // unsigned long and not to a 32-bit type.
  return *reinterpret_cast<unsigned long*>(data.get());
}

Window SupportingWmCheck(Display* display, Window window) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  return static_cast<Window>(SingleValue(display, window, check, XA_WINDOW).value_or(None));
}

Window RootOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return DefaultRootWindow(display);
  return attributes.root;
}

// Whether the X server is a Wayland compositor's: XWayland names its
// monitors so.
bool OnXWayland(Display* display, Window window) {
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base)) return false;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, RootOf(display, window), True, &count);
  bool xwayland = false;
  for (int i = 0; i < count && !xwayland; ++i) {
    char* name = monitors[i].name != None ? XGetAtomName(display, monitors[i].name) : nullptr;
    xwayland = name && std::string(name).rfind("XWAYLAND", 0) == 0;
    if (name) XFree(name);
  }
  if (monitors) XRRFreeMonitors(monitors);
  return xwayland;
}

}  // namespace

bool UnderXWaylandWindowManager(Display* display, Window window) {
  return WindowManagerRunning(display, window) && OnXWayland(display, window);
}

bool WindowManagerRunning(Display* display, Window window) {
  // If the root names window 0x400001, say, that window must name 0x400001 as well. A window that
  // is gone yields None, which differs from `wm`.
  const Window wm = SupportingWmCheck(display, RootOf(display, window));
  if (wm == None) return false;
  // A stale property outlives a window manager that died: its own window must
  // point at itself.
  return SupportingWmCheck(display, wm) == wm;
}

bool HeldByWindowManager(Display* display, Window window) {
  Window root = None, parent = None;
  Window* raw = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display, window, &root, &parent, &raw, &n)) return false;
  std::unique_ptr<Window, XFreeDeleter> children(raw);
  // A parent other than the root is taken as a frame, without a look at WM_STATE.
  if (parent != root) return true;
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  // The property's type is the WM_STATE atom too, hence the atom twice. Only the first item is
  // read: NormalState (1) or IconicState (3) means held, a missing property means not.
  const std::optional<unsigned long> state = SingleValue(display, window, wm_state, wm_state);
  // WithdrawnState (0) is a release too.
  return state && *state != WithdrawnState;
}

void AddNetWmState(Display* display, Window window, const char* state) {
  const Atom net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom wanted = XInternAtom(display, state, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  std::vector<unsigned long> atoms;
  // The length counts 32-bit units, so up to 1024 atoms are read.
  if (XGetWindowProperty(display, window, net_wm_state, 0, 1024, False, XA_ATOM, &type, &format,
                         &count, &after, &raw) == Success) {
    std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (type == XA_ATOM && format == 32 && data) {
      const auto* list = reinterpret_cast<unsigned long*>(data.get());
      atoms.assign(list, list + count);
    }
  }
  for (unsigned long a : atoms)
    if (a == wanted) return;
  // The whole list is written back, as replacing drops whatever is not in it; when nothing
  // readable was there, it holds just the new atom.
  atoms.push_back(wanted);
  XChangeProperty(display, window, net_wm_state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

}  // namespace toolkit::gtk
