#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/rect.h"
#include "e2e/harness/rgb_image.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

// One output of a headless compositor, in its layout's logical pixels.
struct WaylandOutput {
  std::string name;  // "HEADLESS-1"
  Rect rect;
  double scale = 1;
};

struct WaylandSessionOptions {
  // The outputs made at the start, left to right; each at its own size.
  std::vector<Rect> outputs{{0, 0, 1920, 1080}};
  int scale = 1;           // of every output
  bool xwayland = false;   // an X server for X clients
  bool allow_root = true;  // as root, run it in a user namespace
  // Its outputs are windows of another headless sway, so that one can be
  // taken away as a monitor is unplugged (a headless output cannot be).
  bool nested = false;
};

// A private headless sway (software rendering, no input devices): its own
// runtime folder, outputs added on request (or, nested, taken away),
// screenshots through grim. sway and everything it started end with this,
// also when a test fails. Throws HarnessError when it does not come up.
class WaylandSession {
 public:
  explicit WaylandSession(const WaylandSessionOptions& options = {});
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;
  ~WaylandSession();

  // Where clients find it: XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK, and
  // DISPLAY once its X server is wanted.
  std::map<std::string, std::string> client_variables() const;
  const std::filesystem::path& runtime_dir() const { return runtime_dir_; }
  // The X display that sway gives its X clients (":N"); empty without one.
  const std::string& x_display() const { return x_display_; }

  // Runs swaymsg with these arguments; throws HarnessError when it fails.
  std::string swaymsg(const std::vector<std::string>& args) const;
  // The outputs as sway lists them now (active ones only), in its order.
  std::vector<WaylandOutput> outputs() const;
  // Adds an output of this size to the right of the others; waits until
  // sway lists it, and returns it.
  WaylandOutput add_output(int width, int height);
  // Takes an output of a nested session away, as a monitor is unplugged;
  // waits until sway no longer lists it.
  void remove_output(const std::string& name);
  // A screenshot of one output, at its real pixel size.
  RgbImage screenshot(const std::string& output) const;

  // sway's process id, for CPU accounting.
  pid_t compositor_pid() const { return sway_->pid(); }
  // Starts a client of the session with the given extra variables; its output
  // goes to `log` (none when empty).
  std::unique_ptr<Subprocess> start_client(const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& extra = {},
                                           const std::filesystem::path& log = {}) const;
  // The compositor's own log so far, for failure messages.
  std::string log() const;

 private:
  std::string run(const std::vector<std::string>& argv) const;

  WaylandSessionOptions options_;
  TempDir dir_{"sorazumi-sway"};
  std::filesystem::path runtime_dir_;
  std::string wayland_display_;
  std::filesystem::path ipc_socket_;
  std::string x_display_;
  std::unique_ptr<WaylandSession> outer_;  // nested: the session whose windows are the outputs
  std::unique_ptr<Subprocess> sway_;
};

}  // namespace e2e
