#pragma once
#include <gdk/gdk.h>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/monitors.h"

namespace toolkit::gtk {

// The monitor layout of the default screen, read again whenever the server
// says the monitors or the screen changed: RandR's screen change, or the
// root's ConfigureNotify that is all a monitor made or deleted with xrandr
// brings.
class MonitorWatch final : public Monitors {
 public:
  // `display` is an X display.
  explicit MonitorWatch(GdkDisplay* display);

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean Reread(gpointer self);
  MonitorLayout read() const;

  GdkDisplay* display_;
  unsigned long root_ = 0;
  int randr_event_base_ = -1;
  EventFilter filter_;
  SourceId reread_idle_;
};

}  // namespace toolkit::gtk
