/*
 * Holds the current monitor layout of the default display and tells subscribers when it has
 * changed. On X11 an event filter for the whole application picks out root and RandR events;
 * elsewhere GDK's monitor signals do. Either way only one idle is queued, kept in reread_idle_,
 * and that idle reads the layout anew, compares it with the last one and calls the listeners if
 * they differ. A subscription points back at the watch, so it has to be reset before the watch is
 * destroyed.
 */
#include "toolkit/gtk/x11/monitor_watch.h"

#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/gtk/origin_output.h"
#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_monitors.h"

namespace toolkit::gtk {

MonitorWatch::Subscription& MonitorWatch::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The listener held so far is erased first: with watch_ and id_ overwritten, nothing could
    // remove it later.
    reset();
    // With its watch_ null, the moved-from subscription erases nothing when reset, though its id_
    // stays as it was.
    watch_ = std::exchange(other.watch_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

void MonitorWatch::Subscription::reset() {
  if (watch_) watch_->listeners_.erase(id_);
  watch_ = nullptr;
}

namespace {

// Natively on Wayland: the monitor at the layout's origin, in real pixels.
// The display covers each of the others with a surface of its own.
MonitorLayout GdkLayout(GdkDisplay* display) {
  MonitorLayout layout;
  std::vector<PixelRect> monitors;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle g;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
    monitors.push_back({g.x, g.y, g.width, g.height});
  }
  // An empty list never reaches OutputAtOrigin; the caller gets the default layout.
  if (monitors.empty()) return layout;
  if (GdkMonitor* first =
          gdk_display_get_monitor(display, static_cast<int>(OutputAtOrigin(monitors)))) {
    GdkRectangle g;
    gdk_monitor_get_geometry(first, &g);
    // GDK gives the size in logical units: 1280x720 at scale 2 becomes 2560x1440.
    const int scale = std::max(1, gdk_monitor_get_scale_factor(first));
    layout.primary = {0, 0, g.width * scale, g.height * scale};
  }
  return layout;
}

}  // namespace

MonitorWatch::MonitorWatch() : display_(gdk_display_get_default()) {
  if (!GDK_IS_X11_DISPLAY(display_)) {
    for (const char* signal : {"monitor-added", "monitor-removed"})
      g_signal_connect_swapped(display_, signal, G_CALLBACK(&MonitorWatch::Changed), this);
    read();
    return;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
  root_ = DefaultRootWindow(xdisplay);
  int error_base = 0;
  // Without RandR the base is -1, which makes Filter rely on the root's ConfigureNotify alone.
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
  read();
  gdk_window_add_filter(nullptr, &MonitorWatch::Filter, this);
}

MonitorWatch::~MonitorWatch() {
  if (GDK_IS_X11_DISPLAY(display_))
    gdk_window_remove_filter(nullptr, &MonitorWatch::Filter, this);
  else
    g_signal_handlers_disconnect_by_data(display_, this);
  // A queued idle would otherwise run Reread on a destroyed watch.
  if (reread_idle_ != 0) g_source_remove(reread_idle_);
}

MonitorWatch::Subscription MonitorWatch::subscribe(std::function<void()> changed) {
  // Ids count up and are not reused, so one collected in Reread cannot come to mean a later
  // listener.
  const int id = ++next_id_;
  listeners_.emplace(id, std::move(changed));
  return Subscription(this, id);
}

void MonitorWatch::read() {
  if (!GDK_IS_X11_DISPLAY(display_)) {
    layout_ = GdkLayout(display_);
    return;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
  XErrorTrap trap(display_);
  const PixelRect root = RootSize(xdisplay, root_);
  layout_ = ChooseLayout(ReadMonitors(xdisplay, root_), root.width, root.height);
}

void MonitorWatch::Changed(MonitorWatch* self) {
  if (self->reread_idle_ == 0)
    self->reread_idle_ = g_idle_add_full(G_PRIORITY_DEFAULT, &MonitorWatch::Reread, self, nullptr);
}

GdkFilterReturn MonitorWatch::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* w = static_cast<MonitorWatch*>(self);
  const auto* e = static_cast<const XEvent*>(xevent);
  // The filter is installed for no particular window, so ConfigureNotify of ordinary windows comes
  // by here too; only the root's counts.
  const bool root_changed = e->type == ConfigureNotify && e->xconfigure.window == w->root_;
  const bool randr_changed =
      w->randr_event_base_ >= 0 && (e->type == w->randr_event_base_ + RRScreenChangeNotify ||
                                    e->type == w->randr_event_base_ + RRNotify);
  // Read once the burst of events is handled, outside GDK's own handling.
  if ((root_changed || randr_changed) && w->reread_idle_ == 0)
    w->reread_idle_ = g_idle_add_full(G_PRIORITY_DEFAULT, &MonitorWatch::Reread, w, nullptr);
  // GDK still has to handle these events itself.
  return GDK_FILTER_CONTINUE;
}

gboolean MonitorWatch::Reread(gpointer self) {
  auto* w = static_cast<MonitorWatch*>(self);
  // Cleared before the listeners run, so a change that arrives during one of them can queue
  // another read.
  w->reread_idle_ = 0;
  const MonitorLayout before = w->layout_;
  w->read();
  if (w->layout_ == before) return G_SOURCE_REMOVE;
  // A listener may subscribe or unsubscribe others.
  std::vector<int> ids;
  for (const auto& [id, f] : w->listeners_) ids.push_back(id);
  // Walks the collected ids: a listener added meanwhile waits for the next change, and one removed
  // meanwhile is skipped.
  for (int id : ids) {
    const auto it = w->listeners_.find(id);
    if (it == w->listeners_.end()) continue;
    // The copy keeps the function alive while it runs, even if it unsubscribes itself.
    const std::function<void()> f = it->second;
    f();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace toolkit::gtk
