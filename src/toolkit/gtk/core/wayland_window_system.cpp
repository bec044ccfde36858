/*
 * Splits window creation on Wayland: a borderless window comes from the WaylandWay's factory, any
 * other is a GtkNativeWindow that shares the monitors. Message and question boxes go to the
 * functions given at construction, along with the caller's loop state.
 */
#include "toolkit/gtk/core/wayland_window_system.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <utility>

#include "toolkit/gtk/core/gtk_native_window.h"
#include "toolkit/gtk/gdk_monitors.h"

namespace toolkit::gtk {

WaylandWindowSystem::WaylandWindowSystem(WaylandWay wayland, bool overlay_layer,
                                         std::shared_ptr<Monitors> monitors, MessageBox message_box,
                                         QuestionBox question_box)
    : wayland_(std::move(wayland)),
      overlay_layer_(overlay_layer),
      monitors_(std::move(monitors)),
      message_box_(std::move(message_box)),
      question_box_(std::move(question_box)) {}

std::unique_ptr<NativeWindow> WaylandWindowSystem::create_window(
    WindowHost& host, WindowStyle style, std::shared_ptr<const LoopState> loop) {
  // Returns before the second move, so `loop` is handed over just once on either path.
  if (style == WindowStyle::Borderless)
    return wayland_.make_display(host, overlay_layer_, std::move(loop));
  return std::make_unique<GtkNativeWindow>(host, style, std::move(loop), monitors_);
}

void WaylandWindowSystem::message_box(const std::string& text, const std::string& title, double dpi,
                                      const LoopState& loop) {
  message_box_(text, title, dpi, loop);
}

bool WaylandWindowSystem::question_box(const std::string& text, const std::string& title,
                                       const std::string& yes, const std::string& no, double dpi,
                                       const LoopState& loop) {
  return question_box_(text, title, yes, no, dpi, loop);
}

// The backend multiplies its dpi by this and caches the product, so a new factor counts only once
// those metrics are dropped. Without a monitor, or with a factor below 1, the result is 1, which
// leaves the dpi unchanged.
int WaylandWindowSystem::dpi_scale() const {
  GdkMonitor* first = SayingMonitor(gdk_display_get_default());
  return first ? std::max(1, gdk_monitor_get_scale_factor(first)) : 1;
}

}  // namespace toolkit::gtk
