#pragma once
#include <string>

#include "e2e/harness/rect.h"
#include "e2e/harness/x_connection.h"

namespace e2e {

// RandR 1.5 monitors on a test's X server, as `xrandr --setmonitor` makes
// them. The server drops the monitors a client made once it disconnects, so
// they stand for as long as this object lives.
class XMonitors {
 public:
  explicit XMonitors(const std::string& display_name) : x_(display_name) {}

  // A monitor that takes the screen's outputs replaces the one RandR made of
  // them, which comes back when that monitor is removed.
  void add(const std::string& name, const Rect& rect, bool primary, bool takes_outputs = false);
  void remove(const std::string& name);
  // The monitors now, as "name WxH+X+Y[*]" separated by spaces, for messages.
  std::string describe();

 private:
  XConnection x_;
};

}  // namespace e2e
