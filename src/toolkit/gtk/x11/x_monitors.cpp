/*
 * Reads the monitor layout and the root window's size from the X server. ReadMonitors gives an
 * empty list when the server cannot list monitors, so callers have to cope with none. When the
 * server marks no primary, it picks one by position. RootSize answers a failed query with an empty
 * rectangle.
 */
#include "toolkit/gtk/x11/x_monitors.h"

#include <X11/extensions/Xrandr.h>

#include <memory>

namespace toolkit::gtk {

namespace {

struct MonitorsDeleter {
  void operator()(XRRMonitorInfo* m) const {
    if (m) XRRFreeMonitors(m);
  }
};

bool HasMonitorList(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base)) return false;
  if (!XRRQueryVersion(display, &major, &minor)) return false;
  return major > 1 || (major == 1 && minor >= 5);
}

}  // namespace

std::vector<Monitor> ReadMonitors(Display* display, Window root) {
  std::vector<Monitor> out;
  if (!HasMonitorList(display)) return out;
  int count = 0;
  std::unique_ptr<XRRMonitorInfo, MonitorsDeleter> list(
      XRRGetMonitors(display, root, True, &count));
  if (!list) return out;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = list.get()[i];
    out.push_back({{m.x, m.y, m.width, m.height}, m.primary != 0});
  }
  // None marked (a compositor's X server may list its outputs in any
  // order): the one at the layout's origin is the primary, as the
  // compositor's own first place.
  bool marked = false;
  for (const Monitor& m : out) marked = marked || m.primary;
  // With two monitors of 1920 by 1080 listed at 1920,0 and then 0,0, the first fails x <= 0 and
  // the second is marked. If none covers 0,0, the list stays without a primary.
  if (!marked)
    for (Monitor& m : out)
      if (m.rect.x <= 0 && m.rect.y <= 0 && m.rect.x + m.rect.width > 0 &&
          m.rect.y + m.rect.height > 0) {
        m.primary = true;
        break;
      }
  return out;
}

PixelRect RootSize(Display* display, Window root) {
  Window ignored_root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, root, &ignored_root, &x, &y, &width, &height, &border, &depth))
    return {};
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace toolkit::gtk
