/*
 * Drives the program's event loop, timers, windows and message boxes through GTK, leaving what
 * differs between window systems to a WindowSystem. One LoopState is shared with the windows and
 * boxes: quit() sets its flag, and from then on run(), pump() and run_until() return without
 * handling further events. Screen metrics and theme colours are read on first use and kept until a
 * notification drops them.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glib.h>

#include "toolkit/backend.h"
#include "toolkit/gtk/accessibility_bridge.h"
#include "toolkit/gtk/core/window_system.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/monitors.h"
#include "toolkit/gtk/timer_queue.h"
#include "toolkit/instance_lock.h"

namespace toolkit::gtk {

// The backend on GTK 3, once GTK is started, whatever window system it
// reaches the screen through. With `hears_signals` it asks for the
// program's end on SIGTERM, SIGINT and SIGHUP.
class GtkBackend : public Backend {
 public:
  GtkBackend(std::unique_ptr<WindowSystem> system, std::shared_ptr<Monitors> monitors,
             bool hears_signals, std::unique_ptr<DeferredAccessibilityBridge> bridge);
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;
  ~GtkBackend() override;

  // The size is the primary monitor's; the dpi is GDK's resolution times dpi_scale(), so 96 at
  // scale 2 gives 192. A resolution of zero or less counts as 96.
  ScreenMetrics screen() const override;
  void run() override;
  void pump() override;
  void run_until(const std::function<bool()>& done) override;
  void quit() override;
  TimerId register_timer(unsigned interval_ms, std::function<void()> tick) override;
  void cancel_timer(TimerId id) override;
  std::unique_ptr<NativeWindow> create_window(WindowHost& host, WindowStyle style) override;
  void message_box(const std::string& text, const std::string& title) override;
  bool question_box(const std::string& text, const std::string& title, const std::string& yes,
                    const std::string& no) override;
  std::optional<Color> system_color(int index) const override;
  bool find_top_level_window(const std::string& title) override;
  // False only in state kHeld: an unusable lock is logged and still gives true. The first call
  // makes the lock, later ones read the same one.
  bool claim_session() override;
  void on_end_request(std::function<void()> end) override { end_ = std::move(end); }

 private:
  static gboolean OnSignal(gpointer self);
  static void Forget(GtkBackend* self) { self->metrics_.reset(); }
  static void ForgetColors(GtkBackend* self) { self->theme_colors_.clear(); }

  std::unique_ptr<WindowSystem> system_;
  std::unique_ptr<DeferredAccessibilityBridge> bridge_;
  std::vector<SourceId> signal_sources_;
  std::function<void()> end_;
  std::unique_ptr<InstanceLock> lock_;
  std::shared_ptr<LoopState> loop_;
  std::shared_ptr<Monitors> monitors_;
  // Must stay declared after monitors_: the constructor subscribes through that member, its
  // parameter being already moved from.
  Monitors::Subscription monitors_changed_;
  TimerQueue timers_;
  mutable std::optional<ScreenMetrics> metrics_;
  // What the theme says of each element asked about; nullopt: nothing.
  mutable std::map<int, std::optional<Color>> theme_colors_;
};

}  // namespace toolkit::gtk
