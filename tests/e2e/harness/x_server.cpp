/*
 * Runs a private Xvfb, and on request openbox on top of it, as child processes of the test. The
 * display server comes first: its display name, learnt through a pipe, is what later connections
 * and the window manager's DISPLAY need. The window manager can then be stopped and started again
 * on the same server. Logs, configuration and openbox's home share one temporary directory, and a
 * server or window manager that does not come up is reported with the text of its log.
 */
#include "e2e/harness/x_server.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/x_connection.h"

namespace e2e {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// Openbox with one desktop and nothing of the user's.
constexpr char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
)";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// XGetWindowProperty returns Success for a missing property too, with type None and no items, so
// the type and the count decide.
bool WmCheckPresent(const XConnection& x) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool present = false;
  if (XGetWindowProperty(x.get(), x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                         XA_WINDOW, &type, &format, &n, &after, &data) == Success) {
    present = type == XA_WINDOW && n == 1;
    if (data) XFree(data);
  }
  return present;
}

}  // namespace

XServer::XServer(const XServerOptions& options) : options_(options) {
  start_xvfb();
  if (options_.window_manager) start_window_manager();
}

XServer::~XServer() {
  // The window manager is a client of Xvfb, so it goes while its display still exists.
  window_manager_.reset();
  xvfb_.reset();
}

void XServer::start_xvfb() {
  int fds[2];
  // Close-on-exec keeps both ends out of other children; inherit_fds hands the write end to Xvfb
  // alone.
  if (pipe2(fds, O_CLOEXEC) != 0) throw HarnessError("pipe2 failed");
  SubprocessOptions o;
  // With -displayfd the server picks a free number itself. -noreset matters because the probe
  // below may be the only client: when the last one leaves, a resetting server would drop the
  // keyboard setting and the resources.
  o.argv = {"Xvfb",
            "-screen",
            "0",
            std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24",
            "-nolisten",
            "tcp",
            "-noreset",
            "-displayfd",
            std::to_string(fds[1])};
  if (options_.dpi) {
    o.argv.push_back("-dpi");
    o.argv.push_back(std::to_string(*options_.dpi));
  }
  o.env = CurrentEnvironment();
  o.output = dir_.path() / "xvfb.log";
  o.inherit_fds = {fds[1]};
  try {
    xvfb_ = std::make_unique<Subprocess>(o);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // While this copy stays open, read would see no end of file if Xvfb died, and the wait would
  // last the full timeout.
  close(fds[1]);
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (number.empty() || number.back() != '\n') {
    // The time left is worked out anew for each byte, so the limit holds for the whole number. The
    // newline marks it complete: "1" out of "12\n" is refused below.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n')
    throw HarnessError("Xvfb did not start: " + ReadFile(dir_.path() / "xvfb.log"));
  number.pop_back();
  display_name_ = ":" + number;
  XConnection probe(display_name_);  // throws if it does not accept us after all
  // A key held while the test is descheduled must not repeat: one press, one key.
  XKeyboardControl control{};
  control.auto_repeat_mode = AutoRepeatModeOff;
  XChangeKeyboardControl(probe.get(), KBAutoRepeatMode, &control);
  probe.sync();
  if (options_.xft_dpi) {
    const std::string resources = "Xft.dpi:\t" + std::to_string(*options_.xft_dpi) + "\n";
    XChangeProperty(probe.get(), probe.root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    probe.sync();
  }
}

void XServer::stop_window_manager() {
  if (!window_manager_) return;
  window_manager_.reset();
  // Openbox leaves its check window property behind when killed.
  XConnection x(display_name_);
  // A stale property would make the next start_window_manager() return before the new openbox
  // manages the screen.
  XDeleteProperty(x.get(), x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"));
  XDeleteProperty(x.get(), x.root(), x.atom("_NET_SUPPORTED"));
  x.sync();
}

void XServer::start_window_manager() {
  if (window_manager_) return;
  const auto config = dir_.path() / "rc.xml";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // openbox reads it.
  std::ofstream(config) << kOpenboxConfig;
  std::filesystem::create_directories(dir_.path() / "home");
  SubprocessOptions o;
  o.argv = {"openbox", "--config-file", config.string(), "--sm-disable"};
  o.env = CurrentEnvironment();
  o.env["DISPLAY"] = display_name_;
  o.env["HOME"] = (dir_.path() / "home").string();
  o.env["XDG_CONFIG_HOME"] = (dir_.path() / "home").string();
  o.output = dir_.path() / "openbox.log";
  window_manager_ = std::make_unique<Subprocess>(o);
  XConnection x(display_name_);
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!WmCheckPresent(x)) {
    // Checking the process as well ends the wait early when openbox exits at once.
    if (!window_manager_->running() || std::chrono::steady_clock::now() >= deadline)
      throw HarnessError("openbox did not start: " + ReadFile(dir_.path() / "openbox.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace e2e
