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

  // The first monitor added takes the screen's outputs, so that the monitor
  // RandR made of them goes away.
  void add(const std::string& name, const Rect& rect, bool primary);
  void remove(const std::string& name);
  // The monitors now, as "name WxH+X+Y[*]" separated by spaces, for messages.
  std::string describe();

 private:
  XConnection x_;
  bool outputs_taken_ = false;
};

}  // namespace e2e
