#pragma once
#include <memory>
#include <optional>
#include <string>

#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

struct XServerOptions {
  int width = 1920;
  int height = 1080;
  std::optional<int> dpi;       // Xvfb -dpi
  bool window_manager = false;  // run openbox on it
  // The resolution that desktops give GTK and other toolkits (Xft.dpi in the
  // root window's resources); unset, they assume 96.
  std::optional<int> xft_dpi;
};

// A private Xvfb on a free display number (its keys never repeat by
// themselves), optionally with openbox; both are
// killed and reaped on destruction. Throws HarnessError when either does not
// start: tests that need a display fail without one.
class XServer {
 public:
  explicit XServer(const XServerOptions& options = {});
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  const std::string& display_name() const { return display_name_; }  // ":N"
  int width() const { return options_.width; }
  int height() const { return options_.height; }
  bool has_window_manager() const { return window_manager_ != nullptr; }
  // Starts openbox (waits until it manages the screen) or stops it; a test
  // process that keeps one server can run cases with and without it.
  void start_window_manager();
  void stop_window_manager();
  // Xvfb's process id, for CPU accounting.
  pid_t server_pid() const { return xvfb_->pid(); }

 private:
  void start_xvfb();

  XServerOptions options_;
  TempDir dir_{"sorazumi-x"};
  std::string display_name_;
  std::unique_ptr<Subprocess> xvfb_;
  std::unique_ptr<Subprocess> window_manager_;
};

}  // namespace e2e
