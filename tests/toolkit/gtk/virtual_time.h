#pragma once

namespace gtk_test {

// While it lives, the test process's monotonic clock (GLib's, the timers',
// std::chrono::steady_clock) moves only when the main thread would wait: a
// sleep moves it by the time asked, a poll that finds nothing to read moves
// it to the poll's end and returns at once. Timers then tick exactly where
// their times fall, however busy the machine is. Waits without an end (for
// the X server's answers) stay real. One at a time.
class VirtualTime {
 public:
  VirtualTime();
  VirtualTime(const VirtualTime&) = delete;
  VirtualTime& operator=(const VirtualTime&) = delete;
  ~VirtualTime();
};

}  // namespace gtk_test
