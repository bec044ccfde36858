#include "toolkit/gtk/x11/gtk_backend.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>

#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/theme_colors.h"
#include "toolkit/gtk/timer_queue.h"
#include "toolkit/gtk/x11/gtk_native_window.h"
#include "toolkit/gtk/x11/message_dialog.h"
#include "toolkit/gtk/x11/monitor_watch.h"
#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_window_titles.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr double kDefaultDpi = 96.0;

class GtkBackend : public Backend {
 public:
  GtkBackend()
      : loop_(std::make_shared<gtk::LoopState>()),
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
  }
  ~GtkBackend() override {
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
    const double dpi = gdk_screen_get_resolution(screen);
    m.dpi_x = m.dpi_y = dpi > 0 ? dpi : kDefaultDpi;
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
    return std::make_unique<gtk::GtkNativeWindow>(host, style, loop_, monitors_);
  }

  void message_box(const std::string& text, const std::string& title) override {
    // Its loop, like a modal window's, is no part of a pump that calls it.
    gtk::TimerQueue::LoopScope scope(timers_);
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
    gtk::XErrorTrap trap(display);
    return gtk::TopLevelWindowWithTitle(GDK_DISPLAY_XDISPLAY(display), title);
  }

 private:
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

std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv) {
  // Window ids, _NET_WM_STATE and XSetInputFocus are X11 calls.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv))
    throw GtkBackendError("cannot open the X display (is DISPLAY set?)");
  // Geometry is in screen pixels: a GDK window scale would multiply it.
  gdk_x11_display_set_window_scale(gdk_display_get_default(), 1);
  return std::make_unique<GtkBackend>();
}

}  // namespace toolkit
