/*
 * Keeps the primary monitor's layout up to date from GDK, read once at construction and again
 * after monitors come or go. The signal handler only schedules an idle source, and that source
 * does the reading and passes the result to set_layout.
 */
#include "toolkit/gtk/gdk_monitors.h"

#include <algorithm>
#include <vector>

#include "toolkit/gtk/origin_output.h"

namespace toolkit::gtk {

GdkMonitors::GdkMonitors(GdkDisplay* display) : display_(display) {
  for (const char* signal : {"monitor-added", "monitor-removed"})
    monitors_changed_.emplace_back(display_, signal, G_CALLBACK(&GdkMonitors::Changed), this);
  set_layout(read());
}

GdkMonitor* SayingMonitor(GdkDisplay* display) {
  std::vector<PixelRect> monitors;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle g;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
    monitors.push_back({g.x, g.y, g.width, g.height});
  }
  // OutputAtOrigin gets at least one rectangle; they are in GDK's order, so its answer serves as a
  // monitor index.
  if (monitors.empty()) return nullptr;
  return gdk_display_get_monitor(display, static_cast<int>(OutputAtOrigin(monitors)));
}

MonitorLayout GdkMonitors::read() const {
  MonitorLayout layout;
  if (GdkMonitor* first = SayingMonitor(display_)) {
    GdkRectangle g;
    gdk_monitor_get_geometry(first, &g);
    // GDK's geometry is in scaled units: 1920 x 1080 at scale 2 becomes 3840 x 2160.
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
  // Released before set_layout, so a change from here on schedules a new reading.
  m->reread_idle_.release();
  m->set_layout(m->read());
  return G_SOURCE_REMOVE;
}

}  // namespace toolkit::gtk
