#include "toolkit/gtk/x11/gtk_backend.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/gtk/accessibility_bridge.h"
#include "toolkit/gtk/core/gtk_backend.h"
#include "toolkit/gtk/core/wayland_window_system.h"
#include "toolkit/gtk/gdk_monitors.h"
#include "toolkit/gtk/gl_probe_off.h"
#include "toolkit/gtk/x11/display_connection.h"
#include "toolkit/gtk/x11/message_dialog.h"
#include "toolkit/gtk/x11/monitor_watch.h"
#include "toolkit/gtk/x11/own_window_errors.h"
#include "toolkit/gtk/x11/x11_window_system.h"

namespace toolkit {

std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv, gtk::GtkPurpose purpose,
                                        gtk::WaylandWay wayland) {
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  gtk::SessionFacts facts;
  facts.gdk_backend = env("GDK_BACKEND");
  facts.wayland_display = !env("WAYLAND_DISPLAY").empty();
  facts.x_display = !env("DISPLAY").empty();
  const bool hears_signals = purpose != gtk::GtkPurpose::kX11;
  // The saver's display needs no screen reader; its messages do.
  auto bridge =
      std::make_unique<gtk::DeferredAccessibilityBridge>(purpose == gtk::GtkPurpose::kSaver);
  // Without the Wayland way, X11 alone.
  if (!wayland) purpose = gtk::GtkPurpose::kX11;
  const gtk::DisplayWay way = gtk::ChooseDisplayWay(purpose, facts, wayland.offers_layer_shell);
  // Through gtk_init: the saver and the dialog paint with Cairo alone.
  const gtk::GlProbeOff no_gl(purpose != gtk::GtkPurpose::kX11);
  int session_scale = 1;
  if (way == gtk::DisplayWay::kX11) {
    // Window ids, _NET_WM_STATE and XSetInputFocus are X11 calls.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv))
      throw GtkBackendError(gtk::XDisplayOpenFailure(std::getenv("DISPLAY")));
    gtk::ReportLostConnection();
    // Geometry is in screen pixels: a GDK window scale would multiply it.
    if (GdkMonitor* first = gdk_display_get_monitor(gdk_display_get_default(), 0))
      session_scale = gdk_monitor_get_scale_factor(first);
    gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
    gtk::ForgiveErrorsOnOwnWindows(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
  } else {
    gdk_set_allowed_backends("wayland");
    if (!gtk_init_check(&argc, &argv))
      throw GtkBackendError("cannot open the Wayland display \"" + env("WAYLAND_DISPLAY") + "\"");
  }
  GdkDisplay* display = gdk_display_get_default();
  std::shared_ptr<gtk::Monitors> monitors;
  std::unique_ptr<gtk::WindowSystem> system;
  if (way == gtk::DisplayWay::kX11) {
    monitors = std::make_shared<gtk::MonitorWatch>(display);
    system = std::make_unique<gtk::X11WindowSystem>(monitors, session_scale);
  } else {
    monitors = std::make_shared<gtk::GdkMonitors>(display);
    system = std::make_unique<gtk::WaylandWindowSystem>(
        std::move(wayland), way == gtk::DisplayWay::kWaylandOverlay, monitors,
        &gtk::RunMessageDialog, &gtk::RunQuestionDialog);
  }
  return std::make_unique<gtk::GtkBackend>(std::move(system), monitors, hears_signals,
                                           std::move(bridge));
}

}  // namespace toolkit
