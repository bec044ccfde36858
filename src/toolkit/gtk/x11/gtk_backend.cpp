#include "toolkit/gtk/x11/gtk_backend.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/gtk/accessibility_bridge.h"
#include "toolkit/gtk/display_way.h"
#include "toolkit/gtk/gl_probe_off.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/theme_colors.h"
#include "toolkit/gtk/timer_queue.h"
#include "toolkit/gtk/x11/gtk_native_window.h"
#include "toolkit/gtk/x11/message_dialog.h"
#include "toolkit/gtk/x11/monitor_watch.h"
#include "toolkit/gtk/x11/own_window_errors.h"
#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_window_titles.h"
#include "toolkit/instance_lock.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr double kDefaultDpi = 96.0;

class GtkBackend : public Backend {
 public:
  GtkBackend(gtk::DisplayWay way, bool hears_signals, gtk::WaylandWay wayland,
             std::unique_ptr<gtk::DeferredAccessibilityBridge> bridge)
      : way_(way),
        wayland_(std::move(wayland)),
        bridge_(std::move(bridge)),
        loop_(std::make_shared<gtk::LoopState>()),
        monitors_(std::make_shared<gtk::MonitorWatch>()),
        monitors_changed_(monitors_->subscribe([this] { metrics_.reset(); })) {
    // Every geometry conversion asks for the metrics: read them once, again
    // only when the screen says they changed.
    GdkScreen* screen = gdk_screen_get_default();
    g_signal_connect_swapped(screen, "size-changed", G_CALLBACK(&GtkBackend::Forget), this);
    g_signal_connect_swapped(screen, "notify::resolution", G_CALLBACK(&GtkBackend::Forget), this);
    // The theme's colours likewise, again when the theme changes.
    GtkSettings* settings = gtk_settings_get_for_screen(screen);
    g_signal_connect_swapped(settings, "notify::gtk-theme-name",
                             G_CALLBACK(&GtkBackend::ForgetColors), this);
    g_signal_connect_swapped(settings, "notify::gtk-application-prefer-dark-theme",
                             G_CALLBACK(&GtkBackend::ForgetColors), this);
    if (hears_signals)
      for (int signal : {SIGTERM, SIGINT, SIGHUP})
        signal_sources_.push_back(g_unix_signal_add(signal, &GtkBackend::OnSignal, this));
  }
  ~GtkBackend() override {
    for (guint id : signal_sources_) g_source_remove(id);
    g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
    g_signal_handlers_disconnect_by_data(gtk_settings_get_for_screen(gdk_screen_get_default()),
                                         this);
    timers_.cancel_all();
  }

  ScreenMetrics screen() const override {
    if (metrics_) return *metrics_;
    GdkScreen* screen = gdk_screen_get_default();
    ScreenMetrics m;
    const PixelRect& primary = monitors_->layout().primary;
    m.width_px = primary.width;
    m.height_px = primary.height;
    double dpi = gdk_screen_get_resolution(screen);
    if (dpi <= 0) dpi = kDefaultDpi;
    // Natively on Wayland, lengths are drawn in the output's real pixels: a
    // scaled output has as many more pixels to the inch.
    if (!GDK_IS_X11_DISPLAY(gdk_screen_get_display(screen)))
      if (GdkMonitor* first = gdk_display_get_monitor(gdk_screen_get_display(screen), 0))
        dpi *= std::max(1, gdk_monitor_get_scale_factor(first));
    m.dpi_x = m.dpi_y = dpi;
    metrics_ = m;
    return m;
  }

  void run() override {
    if (loop_->quitting) return;
    gtk_main();
  }

  void pump() override {
    gtk::TimerQueue::PumpScope scope(timers_);
    while (!loop_->quitting && gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

  void run_until(const std::function<bool()>& done) override {
    // Called from a handler inside a pump, the loop is no part of that pump.
    gtk::TimerQueue::LoopScope scope(timers_);
    // Each handler that can change `done` or quit runs inside one iteration,
    // which then returns.
    while (!loop_->quitting && !done()) gtk_main_iteration_do(TRUE);
  }

  void quit() override {
    if (loop_->quitting) return;
    loop_->quitting = true;
    timers_.cancel_all();
    // Inside a pump or a message box, their loops see the flag; gtk_main needs telling.
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  TimerId register_timer(unsigned interval_ms, std::function<void()> tick) override {
    if (loop_->quitting) interval_ms = 0;  // nothing ticks after quit
    return timers_.add(interval_ms, std::move(tick));
  }

  void cancel_timer(TimerId id) override { timers_.cancel(id); }

  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style) override {
    if (style == WindowStyle::Borderless && way_ != gtk::DisplayWay::kX11)
      return wayland_.make_display(host, way_ == gtk::DisplayWay::kWaylandOverlay, loop_);
    return std::make_unique<gtk::GtkNativeWindow>(host, style, loop_, monitors_);
  }

  void message_box(const std::string& text, const std::string& title) override {
    // Its loop, like a modal window's, is no part of a pump that calls it.
    gtk::TimerQueue::LoopScope scope(timers_);
    bridge_->start();  // a message is for reading
    gtk::RunMessageDialog(text, title, *loop_);
  }

  std::optional<Color> system_color(int index) const override {
    auto [it, added] = theme_colors_.try_emplace(index);
    if (added) it->second = gtk::ThemeSystemColor(gdk_screen_get_default(), index);
    if (it->second) return it->second;
    return ClassicSystemColor(index);
  }

  bool find_top_level_window(const std::string& title) override {
    GdkDisplay* display = gdk_display_get_default();
    // Natively on Wayland no program's titles can be looked up: the session's
    // mark finds another start.
    if (!GDK_IS_X11_DISPLAY(display)) return false;
    gtk::XErrorTrap trap(display);
    return gtk::TopLevelWindowWithTitle(GDK_DISPLAY_XDISPLAY(display), title);
  }

  bool claim_session() override {
    if (!lock_)
      lock_ = std::make_unique<InstanceLock>(InstanceLock::SessionPath(
          std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")));
    // Without a lock file to hold, the X titles are the only guard there is.
    return lock_->state() != InstanceLock::State::kHeld;
  }

  void on_end_request(std::function<void()> end) override { end_ = std::move(end); }

 private:
  static gboolean OnSignal(gpointer self) {
    auto* b = static_cast<GtkBackend*>(self);
    if (b->end_)
      b->end_();
    else
      b->quit();
    return G_SOURCE_CONTINUE;
  }

  gtk::DisplayWay way_;
  gtk::WaylandWay wayland_;
  std::unique_ptr<gtk::DeferredAccessibilityBridge> bridge_;
  std::vector<guint> signal_sources_;
  std::function<void()> end_;
  std::unique_ptr<InstanceLock> lock_;
  std::shared_ptr<gtk::LoopState> loop_;
  std::shared_ptr<gtk::MonitorWatch> monitors_;
  gtk::MonitorWatch::Subscription monitors_changed_;
  static void Forget(GtkBackend* self) { self->metrics_.reset(); }
  static void ForgetColors(GtkBackend* self) { self->theme_colors_.clear(); }

  gtk::TimerQueue timers_;
  mutable std::optional<ScreenMetrics> metrics_;
  // What the theme says of each element asked about; nullopt: nothing.
  mutable std::map<int, std::optional<Color>> theme_colors_;
};

}  // namespace

std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv, GtkPurpose purpose,
                                        gtk::WaylandWay wayland) {
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  gtk::SessionFacts facts;
  facts.gdk_backend = env("GDK_BACKEND");
  facts.wayland_display = !env("WAYLAND_DISPLAY").empty();
  facts.x_display = !env("DISPLAY").empty();
  const bool hears_signals = purpose != GtkPurpose::kX11;
  // The saver's display needs no screen reader; its messages do.
  auto bridge = std::make_unique<gtk::DeferredAccessibilityBridge>(purpose == GtkPurpose::kSaver);
  // Without the Wayland way, X11 alone.
  if (!wayland) purpose = GtkPurpose::kX11;
  const gtk::GtkUse use = purpose == GtkPurpose::kSaver    ? gtk::GtkUse::kSaver
                          : purpose == GtkPurpose::kDialog ? gtk::GtkUse::kDialog
                                                           : gtk::GtkUse::kX11;
  const gtk::DisplayWay way = gtk::ChooseDisplayWay(use, facts, wayland.offers_layer_shell);
  // Through gtk_init: the saver and the dialog paint with Cairo alone.
  const gtk::GlProbeOff no_gl(use != gtk::GtkUse::kX11);
  if (way == gtk::DisplayWay::kX11) {
    // Window ids, _NET_WM_STATE and XSetInputFocus are X11 calls.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv))
      throw GtkBackendError("cannot open the X display (is DISPLAY set?)");
    // Geometry is in screen pixels: a GDK window scale would multiply it.
    gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
    gtk::ForgiveErrorsOnOwnWindows(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
  } else {
    gdk_set_allowed_backends("wayland");
    if (!gtk_init_check(&argc, &argv))
      throw GtkBackendError("cannot open the Wayland display (is WAYLAND_DISPLAY right?)");
  }
  return std::make_unique<GtkBackend>(way, hears_signals, std::move(wayland), std::move(bridge));
}

}  // namespace toolkit
