/*
 * Follows the X server's window events on a thread of its own and turns them into a growing list
 * of records that tests query or wait on. The thread alone touches the main connection, the mapped
 * set and the geometry map; the records and the last mark seen are shared under the mutex, with a
 * notification after each change. catch_up() sends numbered messages over a second connection and
 * waits until the thread has read them.
 */
#include "e2e/harness/map_watcher.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/x_connection.h"
#include "e2e/harness/x_observer.h"

namespace e2e {

MapWatcher::MapWatcher(const std::string& display_name)
    : display_name_(display_name), x_(display_name), display_(x_.get()) {
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) throw HarnessError("MapWatcher: pipe2 failed");
  mark_ = x_.atom("SORAZUMI_WATCHER_MARK");
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // Waits until the server has processed the selection, so a window mapped once the constructor
  // returns is reported.
  XSync(display_, False);
  thread_ = std::thread([this] { run(); });
}

// The byte wakes the poll in run(). The join comes before the closes because the thread still
// polls the pipe, and before the members it uses are destroyed.
MapWatcher::~MapWatcher() {
  (void)!write(stop_pipe_[1], "x", 1);
  thread_.join();
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

void MapWatcher::run() {
  const int fd = ConnectionNumber(display_);
  for (;;) {
    // The queue is drained before polling: Xlib may already have read events into its own memory,
    // for instance during a request made by a handler, and the socket would then show nothing.
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      switch (e.type) {
        case CreateNotify:
          // Frames and clients alike: their own maps and title changes.
          XSelectInput(display_, e.xcreatewindow.window,
                       SubstructureNotifyMask | PropertyChangeMask);
          if (e.xcreatewindow.parent == DefaultRootWindow(display_))
            top_level_geometry_[e.xcreatewindow.window] = {e.xcreatewindow.x, e.xcreatewindow.y,
                                                           e.xcreatewindow.width,
                                                           e.xcreatewindow.height};
          break;
        case ConfigureNotify:
          on_configure(e.xconfigure);
          break;
        case MapNotify:
          on_map(e.xmap.window, e.xmap.event == DefaultRootWindow(display_));
          break;
        case UnmapNotify:
          mapped_.erase(e.xunmap.window);
          break;
        case DestroyNotify:
          mapped_.erase(e.xdestroywindow.window);
          top_level_geometry_.erase(e.xdestroywindow.window);
          break;
        case ReparentNotify:
          // A reparented window may have been created before the watcher started, so its events
          // are selected here too. Once inside a frame its stored position no longer counts as one
          // in root coordinates, and record() asks the server instead.
          XSelectInput(display_, e.xreparent.window, SubstructureNotifyMask | PropertyChangeMask);
          if (e.xreparent.parent != DefaultRootWindow(display_))
            top_level_geometry_.erase(e.xreparent.window);
          break;
        case ClientMessage:
          if (e.xclient.message_type == mark_) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Marks only go up, so an older one arriving late cannot undo a newer one.
            marks_seen_ = std::max(marks_seen_, e.xclient.data.l[0]);
            changed_.notify_all();
          }
          break;
        case PropertyNotify:
          if (e.xproperty.atom == XA_WM_NAME ||
              e.xproperty.atom == XInternAtom(display_, "_NET_WM_NAME", False))
            on_title_change(e.xproperty.window);
          break;
        default:
          break;
      }
    }
    // The second descriptor ends the wait at destruction; the timeout makes the loop look at the
    // queue again at least once a second when idle.
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0) continue;
    if (fds[1].revents) return;
  }
}

// Takes the time from the caller so that a frame and its clients share one. Called without the
// mutex, since it makes requests to the server and readers should not wait for those.
MapRecord MapWatcher::record(MapRecord::Kind kind, Window window,
                             std::chrono::steady_clock::time_point when) {
  MapRecord r;
  r.kind = kind;
  r.window = window;
  r.when = when;
  r.titles = WindowTitles(display_, window);
  auto known = top_level_geometry_.find(window);
  if (known != top_level_geometry_.end()) {
    r.geometry = known->second;
  } else {
    // Inside a frame: asked now, a moment after the event.
    XWindowAttributes a{};
    // If the window is already gone, the geometry stays all zero.
    if (XGetWindowAttributes(display_, window, &a)) {
      // Attributes give a position relative to the parent, so the window's own origin is
      // translated to the root.
      int x = 0, y = 0;
      Window child = 0;
      XTranslateCoordinates(display_, window, a.root, 0, 0, &x, &y, &child);
      r.geometry = {x, y, a.width, a.height};
    }
  }
  return r;
}

void MapWatcher::on_map(Window window, bool top_level) {
  const auto now = std::chrono::steady_clock::now();
  mapped_.insert(window);
  std::vector<MapRecord> found = {record(MapRecord::kMapped, window, now)};
  // A frame: what matters is the client inside it.
  Window root = 0, parent = 0;
  Window* kids = nullptr;
  unsigned n = 0;
  if (top_level && XQueryTree(display_, window, &root, &parent, &kids, &n) && kids) {
    for (unsigned i = 0; i < n; ++i) {
      MapRecord r = record(MapRecord::kMapped, kids[i], now);
      // Untitled children are dropped, while the mapped window itself is recorded with or without
      // a title.
      if (!r.titles.empty()) found.push_back(std::move(r));
    }
    XFree(kids);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& r : found) records_.push_back(std::move(r));
  changed_.notify_all();
}

void MapWatcher::on_configure(const XConfigureEvent& e) {
  // Only events reported through the root carry root coordinates; those reported through a frame
  // are relative to it.
  if (e.event == DefaultRootWindow(display_))
    top_level_geometry_[e.window] = {e.x, e.y, e.width, e.height};
  // Moves before mapping update the stored geometry above but make no record.
  if (!mapped_.count(e.window)) return;
  MapRecord r = record(MapRecord::kConfigured, e.window, std::chrono::steady_clock::now());
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(r));
  changed_.notify_all();
}

void MapWatcher::on_title_change(Window window) {
  if (!mapped_.count(window)) return;
  MapRecord r = record(MapRecord::kRetitled, window, std::chrono::steady_clock::now());
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(r));
  changed_.notify_all();
}

std::vector<MapRecord> MapWatcher::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

bool MapWatcher::ever_mapped(const std::string& title) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(records_.begin(), records_.end(), [&](const MapRecord& r) {
    return std::find(r.titles.begin(), r.titles.end(), title) != r.titles.end();
  });
}

std::optional<MapRecord> MapWatcher::wait_mapped(
    const std::string& title, std::chrono::milliseconds timeout,
    std::chrono::steady_clock::time_point since) const {
  return wait_for(
      [&](const MapRecord& r) {
        return r.when >= since &&
               std::find(r.titles.begin(), r.titles.end(), title) != r.titles.end();
      },
      timeout);
}

// Records already present are checked first, so a match from before the call returns at once, and
// the oldest match wins. The predicate runs with the mutex held: it must not call back into this
// watcher's queries, which lock the same mutex. Gives nothing on timeout.
std::optional<MapRecord> MapWatcher::wait_for(const std::function<bool(const MapRecord&)>& match,
                                              std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<MapRecord> found;
  changed_.wait_for(lock, timeout, [&] {
    for (const MapRecord& r : records_)
      if (match(r)) {
        found = r;
        return true;
      }
    return false;
  });
  return found;
}

bool MapWatcher::catch_up(std::chrono::milliseconds timeout) {
  // Both rounds share this one deadline.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  XConnection sender(display_name_);
  // The server goes through every client with requests waiting in each of
  // its rounds: by the second message, an ended client's last requests are
  // behind it.
  for (int round = 0; round < 2; ++round) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = sender.root();
    e.xclient.message_type = mark_;
    e.xclient.format = 32;
    // Numbers run on across calls: the first call waits for 1 and 2, the next for 3 and 4, so a
    // late mark from a timed-out call cannot satisfy a later one. The counter has no lock, so
    // calls must not overlap.
    e.xclient.data.l[0] = ++marks_sent_;
    XSendEvent(sender.get(), sender.root(), False, SubstructureNotifyMask, &e);
    sender.sync();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [&] { return marks_seen_ >= marks_sent_; }))
      return false;
  }
  return true;
}

}  // namespace e2e
