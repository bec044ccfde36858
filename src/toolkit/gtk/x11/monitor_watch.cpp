#include "toolkit/gtk/x11/monitor_watch.h"

#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_monitors.h"

namespace toolkit::gtk {

namespace {

// Natively on Wayland: the first monitor GDK lists, in real pixels. The
// display covers each of the others with a surface of its own.
MonitorLayout GdkLayout(GdkDisplay* display) {
  MonitorLayout layout;
  if (GdkMonitor* first = gdk_display_get_monitor(display, 0)) {
    GdkRectangle g;
    gdk_monitor_get_geometry(first, &g);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(first));
    layout.primary = {0, 0, g.width * scale, g.height * scale};
  }
  return layout;
}

}  // namespace

MonitorWatch::MonitorWatch() : display_(gdk_display_get_default()) {
  if (!GDK_IS_X11_DISPLAY(display_)) {
    for (const char* signal : {"monitor-added", "monitor-removed"})
      monitors_changed_.emplace_back(display_, signal, G_CALLBACK(&MonitorWatch::Changed), this);
    set_layout(read());
    return;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
  root_ = DefaultRootWindow(xdisplay);
  int error_base = 0;
  if (!XRRQueryExtension(xdisplay, &randr_event_base_, &error_base)) randr_event_base_ = -1;
  {
    // Added to whatever GDK selects on the root (RandR's screen changes
    // among them): a monitor made or deleted brings only the root's
    // ConfigureNotify.
    XErrorTrap trap(display_);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(xdisplay, root_, &attributes))
      XSelectInput(xdisplay, root_, attributes.your_event_mask | StructureNotifyMask);
  }
  set_layout(read());
  filter_ = EventFilter(nullptr, &MonitorWatch::Filter, this);
}

MonitorLayout MonitorWatch::read() const {
  if (!GDK_IS_X11_DISPLAY(display_)) return GdkLayout(display_);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
  XErrorTrap trap(display_);
  const PixelRect root = RootSize(xdisplay, root_);
  return ChooseLayout(ReadMonitors(xdisplay, root_), root.width, root.height);
}

void MonitorWatch::Changed(GdkDisplay*, GdkMonitor*, gpointer self) {
  auto* w = static_cast<MonitorWatch*>(self);
  if (!w->reread_idle_)
    w->reread_idle_.reset(g_idle_add_full(G_PRIORITY_DEFAULT, &MonitorWatch::Reread, w, nullptr));
}

GdkFilterReturn MonitorWatch::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* w = static_cast<MonitorWatch*>(self);
  const auto* e = static_cast<const XEvent*>(xevent);
  const bool root_changed = e->type == ConfigureNotify && e->xconfigure.window == w->root_;
  const bool randr_changed =
      w->randr_event_base_ >= 0 && (e->type == w->randr_event_base_ + RRScreenChangeNotify ||
                                    e->type == w->randr_event_base_ + RRNotify);
  // Read once the burst of events is handled, outside GDK's own handling.
  if ((root_changed || randr_changed) && !w->reread_idle_)
    w->reread_idle_.reset(g_idle_add_full(G_PRIORITY_DEFAULT, &MonitorWatch::Reread, w, nullptr));
  return GDK_FILTER_CONTINUE;
}

gboolean MonitorWatch::Reread(gpointer self) {
  auto* w = static_cast<MonitorWatch*>(self);
  w->reread_idle_.release();
  w->set_layout(w->read());
  return G_SOURCE_REMOVE;
}

}  // namespace toolkit::gtk
