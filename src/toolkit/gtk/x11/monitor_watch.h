#pragma once
#include <gdk/gdk.h>

#include <vector>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/monitors.h"
#include "toolkit/gtk/signal_connection.h"

namespace toolkit::gtk {

// The monitor layout of the default screen, read again whenever the server
// says the monitors or the screen changed: RandR's screen change, or the
// root's ConfigureNotify that is all a monitor made or deleted with xrandr
// brings. Natively on Wayland, GDK's monitors as they come and go.
class MonitorWatch final : public Monitors {
 public:
  MonitorWatch();

 private:
  static void Changed(GdkDisplay*, GdkMonitor*, gpointer self);
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean Reread(gpointer self);
  MonitorLayout read() const;

  GdkDisplay* display_;
  unsigned long root_ = 0;
  int randr_event_base_ = -1;
  std::vector<SignalConnection> monitors_changed_;
  EventFilter filter_;
  SourceId reread_idle_;
};

}  // namespace toolkit::gtk
