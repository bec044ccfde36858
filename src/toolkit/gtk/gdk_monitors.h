#pragma once
#include <gdk/gdk.h>

#include <vector>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/monitors.h"
#include "toolkit/gtk/signal_connection.h"

namespace toolkit::gtk {

// The monitors as GDK lists them, read again as they come and go; for a
// window system whose monitors GDK alone knows (natively on Wayland). The
// one at the layout's origin is the primary, in its real pixels; the display
// covers each of the others with a surface of its own, so there are no covers.
// The monitor that shows the saying: the one at the layout's origin; null
// where there is none.
GdkMonitor* SayingMonitor(GdkDisplay* display);

class GdkMonitors final : public Monitors {
 public:
  explicit GdkMonitors(GdkDisplay* display);

 private:
  static void Changed(GdkDisplay*, GdkMonitor*, gpointer self);
  static gboolean Reread(gpointer self);
  MonitorLayout read() const;

  GdkDisplay* display_;
  std::vector<SignalConnection> monitors_changed_;
  SourceId reread_idle_;
};

}  // namespace toolkit::gtk
