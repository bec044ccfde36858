#include "toolkit/gtk/x11/monitor_watch.h"

#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_monitors.h"

namespace toolkit::gtk {

MonitorWatch::MonitorWatch(GdkDisplay* display) : display_(display) {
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
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
  XErrorTrap trap(display_);
  const PixelRect root = RootSize(xdisplay, root_);
  return ChooseLayout(ReadMonitors(xdisplay, root_), root.width, root.height);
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
