#include "toolkit/gtk/core/gtk_backend.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <utility>

#include "report/log.h"
#include "toolkit/gtk/theme_colors.h"
#include "toolkit/system_colors.h"

namespace toolkit::gtk {

namespace {

constexpr double kDefaultDpi = 96.0;

}  // namespace

GtkBackend::GtkBackend(std::unique_ptr<WindowSystem> system, std::shared_ptr<Monitors> monitors,
                       bool hears_signals, std::unique_ptr<DeferredAccessibilityBridge> bridge)
    : system_(std::move(system)),
      bridge_(std::move(bridge)),
      loop_(std::make_shared<LoopState>()),
      monitors_(std::move(monitors)),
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
      signal_sources_.emplace_back(g_unix_signal_add(signal, &GtkBackend::OnSignal, this));
}

GtkBackend::~GtkBackend() {
  signal_sources_.clear();
  g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
  g_signal_handlers_disconnect_by_data(gtk_settings_get_for_screen(gdk_screen_get_default()), this);
  timers_.cancel_all();
}

ScreenMetrics GtkBackend::screen() const {
  if (metrics_) return *metrics_;
  GdkScreen* screen = gdk_screen_get_default();
  ScreenMetrics m;
  const PixelRect& primary = monitors_->layout().primary;
  m.width_px = primary.width;
  m.height_px = primary.height;
  double dpi = gdk_screen_get_resolution(screen);
  if (dpi <= 0) dpi = kDefaultDpi;
  m.dpi_x = m.dpi_y = dpi * system_->dpi_scale();
  metrics_ = m;
  return m;
}

void GtkBackend::run() {
  if (loop_->quitting) return;
  gtk_main();
}

void GtkBackend::pump() {
  TimerQueue::PumpScope scope(timers_);
  while (!loop_->quitting && gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void GtkBackend::run_until(const std::function<bool()>& done) {
  // Called from a handler inside a pump, the loop is no part of that pump.
  TimerQueue::LoopScope scope(timers_);
  // Each handler that can change `done` or quit runs inside one iteration,
  // which then returns.
  while (!loop_->quitting && !done()) gtk_main_iteration_do(TRUE);
}

void GtkBackend::quit() {
  if (loop_->quitting) return;
  loop_->quitting = true;
  timers_.cancel_all();
  // Inside a pump or a message box, their loops see the flag; gtk_main needs telling.
  if (gtk_main_level() > 0) gtk_main_quit();
}

TimerId GtkBackend::register_timer(unsigned interval_ms, std::function<void()> tick) {
  if (loop_->quitting) interval_ms = 0;  // nothing ticks after quit
  return timers_.add(interval_ms, std::move(tick));
}

void GtkBackend::cancel_timer(TimerId id) { timers_.cancel(id); }

std::unique_ptr<NativeWindow> GtkBackend::create_window(WindowHost& host, WindowStyle style) {
  return system_->create_window(host, style, loop_);
}

void GtkBackend::message_box(const std::string& text, const std::string& title) {
  // Its loop, like a modal window's, is no part of a pump that calls it.
  TimerQueue::LoopScope scope(timers_);
  bridge_->start();  // a message is for reading
  system_->message_box(text, title, screen().dpi_y, *loop_);
}

bool GtkBackend::question_box(const std::string& text, const std::string& title,
                              const std::string& yes, const std::string& no) {
  TimerQueue::LoopScope scope(timers_);
  bridge_->start();
  return system_->question_box(text, title, yes, no, screen().dpi_y, *loop_);
}

std::optional<Color> GtkBackend::system_color(int index) const {
  auto [it, added] = theme_colors_.try_emplace(index);
  if (added) it->second = ThemeSystemColor(gdk_screen_get_default(), index);
  if (it->second) return it->second;
  return ClassicSystemColor(index);
}

bool GtkBackend::find_top_level_window(const std::string& title) {
  return system_->find_top_level_window(title);
}

bool GtkBackend::claim_session() {
  if (!lock_) {
    lock_ = InstanceLock::ForSession(std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY"),
                                     std::getenv("DISPLAY"), ::geteuid());
    // Without a lock file to hold, the X titles are the only guard there is.
    if (lock_->state() == InstanceLock::State::kUnusable)
      report::Log(report::Level::kWarning, "no lock against a second start: " + lock_->error());
  }
  return lock_->state() != InstanceLock::State::kHeld;
}

gboolean GtkBackend::OnSignal(gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  if (b->end_)
    b->end_();
  else
    b->quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace toolkit::gtk
