#pragma once
#include <gdk/gdk.h>

#include <functional>
#include <map>

#include "toolkit/gtk/monitor_layout.h"

namespace toolkit::gtk {

// The monitor layout of the default screen, read again whenever the server
// says the monitors or the screen changed: RandR's screen change, or the
// root's ConfigureNotify that is all a monitor made or deleted with xrandr
// brings. Natively on Wayland, GDK's monitors as they come and go.
class MonitorWatch {
 public:
  // Unsubscribes on destruction; must not outlive its watch.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(MonitorWatch* watch, int id) : watch_(watch), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();

   private:
    MonitorWatch* watch_ = nullptr;
    int id_ = 0;
  };

  MonitorWatch();
  MonitorWatch(const MonitorWatch&) = delete;
  MonitorWatch& operator=(const MonitorWatch&) = delete;
  ~MonitorWatch();

  const MonitorLayout& layout() const { return layout_; }
  // `changed` runs from the event loop once the layout has changed.
  Subscription subscribe(std::function<void()> changed);

 private:
  static void Changed(MonitorWatch* self);
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean Reread(gpointer self);
  void read();

  GdkDisplay* display_;
  unsigned long root_ = 0;
  int randr_event_base_ = -1;
  MonitorLayout layout_;
  guint reread_idle_ = 0;
  int next_id_ = 0;
  std::map<int, std::function<void()>> listeners_;
};

}  // namespace toolkit::gtk
