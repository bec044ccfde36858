/*
 * Keeps the last layout and calls the subscribers, in ascending id order, when a different one is
 * set.
 */
#include "toolkit/gtk/monitors.h"

#include <utility>
#include <vector>

namespace toolkit::gtk {

Monitors::Subscription& Monitors::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    // Emptying the other leaves one owner of the id, so the listener is erased once.
    monitors_ = std::exchange(other.monitors_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

void Monitors::Subscription::reset() {
  if (monitors_) monitors_->listeners_.erase(id_);
  monitors_ = nullptr;
}

Monitors::Subscription Monitors::subscribe(std::function<void()> changed) {
  const int id = ++next_id_;
  listeners_.emplace(id, std::move(changed));
  return Subscription(this, id);
}

void Monitors::set_layout(MonitorLayout layout) {
  if (layout == layout_) return;
  layout_ = std::move(layout);
  // A listener may subscribe or unsubscribe others.
  std::vector<int> ids;
  for (const auto& [id, f] : listeners_) ids.push_back(id);
  for (int id : ids) {
    const auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    // A copy, since a listener that unsubscribes itself destroys the stored function while it
    // runs.
    const std::function<void()> f = it->second;
    f();
  }
}

}  // namespace toolkit::gtk
