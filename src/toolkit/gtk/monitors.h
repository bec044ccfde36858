#pragma once
#include <functional>
#include <map>

#include "toolkit/gtk/monitor_layout.h"

namespace toolkit::gtk {

// The monitor layout as last read, and who hears when it changes. What reads
// it (the X server's monitors, or GDK's) derives from this.
class Monitors {
 public:
  // Unsubscribes on destruction; must not outlive its monitors.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Monitors* monitors, int id) : monitors_(monitors), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset();

   private:
    Monitors* monitors_ = nullptr;
    int id_ = 0;
  };

  Monitors() = default;
  Monitors(const Monitors&) = delete;
  Monitors& operator=(const Monitors&) = delete;
  virtual ~Monitors() = default;

  const MonitorLayout& layout() const { return layout_; }
  // `changed` runs from the event loop once the layout has changed, in the
  // order of subscription.
  Subscription subscribe(std::function<void()> changed);

 protected:
  // Takes the layout just read; tells the subscribers when it differs.
  void set_layout(MonitorLayout layout);

 private:
  MonitorLayout layout_;
  int next_id_ = 0;
  std::map<int, std::function<void()>> listeners_;
};

}  // namespace toolkit::gtk
