#include "toolkit/gtk/gdk_monitors.h"

#include <algorithm>

namespace toolkit::gtk {

GdkMonitors::GdkMonitors(GdkDisplay* display) : display_(display) {
  for (const char* signal : {"monitor-added", "monitor-removed"})
    monitors_changed_.emplace_back(display_, signal, G_CALLBACK(&GdkMonitors::Changed), this);
  set_layout(read());
}

MonitorLayout GdkMonitors::read() const {
  MonitorLayout layout;
  if (GdkMonitor* first = gdk_display_get_monitor(display_, 0)) {
    GdkRectangle g;
    gdk_monitor_get_geometry(first, &g);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(first));
    layout.primary = {0, 0, g.width * scale, g.height * scale};
  }
  return layout;
}

void GdkMonitors::Changed(GdkDisplay*, GdkMonitor*, gpointer self) {
  auto* m = static_cast<GdkMonitors*>(self);
  // Read once the burst of changes is handled.
  if (!m->reread_idle_)
    m->reread_idle_.reset(g_idle_add_full(G_PRIORITY_DEFAULT, &GdkMonitors::Reread, m, nullptr));
}

gboolean GdkMonitors::Reread(gpointer self) {
  auto* m = static_cast<GdkMonitors*>(self);
  m->reread_idle_.release();
  m->set_layout(m->read());
  return G_SOURCE_REMOVE;
}

}  // namespace toolkit::gtk
