#pragma once
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/rect.h"
#include "e2e/harness/x_connection.h"

namespace e2e {

// A window that became mapped, or a mapped window that was retitled, moved or
// resized, as seen the moment the event arrived.
struct MapRecord {
  enum Kind { kMapped, kRetitled, kConfigured };
  Kind kind = kMapped;
  Window window = 0;  // the client window (inside its frame, if any)
  std::vector<std::string> titles;
  Rect geometry;  // client area in root coordinates at that moment
  std::chrono::steady_clock::time_point when;
};

// Records every window mapped on the display from its construction on, with
// its titles, on a thread of its own so that windows mapped and destroyed at
// once are still seen. A title given to a window while it is mapped is
// recorded as well.
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display_name);
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;
  ~MapWatcher();

  std::vector<MapRecord> records() const;
  bool ever_mapped(const std::string& title) const;
  // Waits for a record with this title (recorded at or after `since`).
  std::optional<MapRecord> wait_mapped(const std::string& title, std::chrono::milliseconds timeout,
                                       std::chrono::steady_clock::time_point since = {}) const;
  // Waits for the first record that `match` accepts.
  std::optional<MapRecord> wait_for(const std::function<bool(const MapRecord&)>& match,
                                    std::chrono::milliseconds timeout) const;
  // Waits until the watcher has taken in every event the server sent before
  // this call, also for requests of a client that has just ended: a message
  // to the watcher through the server comes after them. False when it does
  // not arrive within the timeout.
  bool catch_up(std::chrono::milliseconds timeout);

 private:
  void run();
  void on_map(Window window, bool top_level);
  void on_title_change(Window window);
  void on_configure(const XConfigureEvent& e);
  MapRecord record(MapRecord::Kind kind, Window window, std::chrono::steady_clock::time_point when);

  std::string display_name_;
  XConnection x_;  // used only by the watcher thread once it runs
  Atom mark_ = None;
  long marks_sent_ = 0;  // by catch_up
  Display* display_ = nullptr;
  int stop_pipe_[2] = {-1, -1};
  // Watcher thread only: what is mapped, and where the root's children are
  // by the events seen so far (their geometry at the event, not later).
  std::set<Window> mapped_;
  std::map<Window, Rect> top_level_geometry_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<MapRecord> records_;
  long marks_seen_ = 0;
  std::thread thread_;
};

}  // namespace e2e
