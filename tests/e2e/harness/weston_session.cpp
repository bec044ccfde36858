/*
 * Starts a weston compositor in a temporary folder, software-rendered, and lets a test photograph
 * it and send it input. The constructor does the work in a fixed order: runtime folder, an outer
 * sway if input is wanted, weston itself, a wait until a screenshot shows something, then the X
 * display and the input channel. Screenshots come from a helper program run as an ordinary client,
 * so the start-up wait and the tests share one path. Key and pointer calls go through the outer
 * sway, with the held buttons and last position remembered between calls.
 */
#include "e2e/harness/weston_session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/vnc_input.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/wayland_session.h"

namespace e2e {

namespace {

// Generous: a sanitizer build on a loaded machine starts slowly.
constexpr std::chrono::milliseconds kStartTimeout(30000);
// Bounds one screenshot run; a single try within the start-up wait may take this long.
constexpr std::chrono::milliseconds kCommandTimeout(20000);

// Copies just these names, skipping unset ones. The caller's own DISPLAY, WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR are left out, since they would point at another session.
std::map<std::string, std::string> Inherited() {
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "HOME", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  return env;
}

}  // namespace

WestonSession::WestonSession(int width, int height)
    : WestonSession(WestonSessionOptions{.width = width, .height = height}) {}

// dir_ is declared before runtime_dir_ in the class, so its path exists when runtime_dir_ is
// initialised from it; keep that order.
WestonSession::WestonSession(const WestonSessionOptions& options)
    : width_(options.width), height_(options.height), runtime_dir_(dir_.path() / "runtime") {
  std::filesystem::create_directories(runtime_dir_);
  // Clients refuse a runtime folder that others may read.
  std::filesystem::permissions(runtime_dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  std::map<std::string, std::string> env = Inherited();
  env["XDG_RUNTIME_DIR"] = runtime_dir_.string();
  // --debug offers the screenshot protocol to any client.
  std::vector<std::string> argv{"weston",
                                "--use-pixman",
                                "--width=" + std::to_string(options.width),
                                "--height=" + std::to_string(options.height),
                                "--socket=" + socket_,
                                "--idle-time=0",
                                "--no-config",
                                "--debug"};
  if (options.with_input) {
    // Must be up before weston starts, because weston's environment carries its address.
    outer_ = std::make_unique<WaylandSession>(
        WaylandSessionOptions{.outputs = {{0, 0, options.width, options.height}}});
    argv.push_back("--backend=wayland-backend.so");
    // An absolute socket path, since a bare name would be looked up in XDG_RUNTIME_DIR, which is
    // weston's own folder here.
    env["WAYLAND_DISPLAY"] =
        (outer_->runtime_dir() / outer_->client_variables().at("WAYLAND_DISPLAY")).string();
  } else {
    argv.push_back("--backend=headless-backend.so");
  }
  if (options.xwayland) argv.push_back("--xwayland");
  weston_ = std::make_unique<Subprocess>(
      SubprocessOptions{argv, env, dir_.path(), dir_.path() / "weston.log", {}});
  // Up once a screenshot shows the shell's background and panel: the socket,
  // the shell and its output are there.
  const bool up = WaitUntil(
      [&] {
        // A dead weston ends the wait at once instead of using up the timeout; the check after the
        // wait tells this from success.
        if (!weston_->running()) return true;
        if (!std::filesystem::exists(runtime_dir_ / socket_)) return false;
        try {
          const RgbImage shot = screenshot();
          return shot.width == options.width && shot.count_unlike(Rgb{0, 0, 0}) > 0;
        } catch (const HarnessError&) {
          return false;
        }
      },
      kStartTimeout);
  if (!up || !weston_->running()) throw HarnessError("weston did not start:\n" + log());
  if (options.xwayland) {
    // It listens for X clients from the start and says where.
    const std::string said = "xserver listening on display ";
    const bool listening = WaitUntil(
        [&] {
          const std::string text = log();
          const std::size_t at = text.find(said);
          if (at == std::string::npos) return false;
          const std::size_t end = text.find_first_of("\r\n ", at + said.size());
          // The line may be only partly written: without a character after the display number,
          // ":1" could be the start of ":12". "display :1" and a newline give ":1".
          if (end == std::string::npos) return false;
          x_display_ = text.substr(at + said.size(), end - at - said.size());
          return true;
        },
        kStartTimeout);
    if (!listening) throw HarnessError("weston gave no X display:\n" + log());
  }
  if (outer_) {
    // Its window over the whole of sway's output, which has its size: the
    // pointer's positions are then weston's.
    outer_->swaymsg({"fullscreen", "enable"});
    input_ = std::make_unique<VncInput>(*outer_, outer_->outputs().at(0).name);
  }
}

WestonSession::~WestonSession() {
  input_.reset();
  weston_.reset();
  outer_.reset();
}

std::map<std::string, std::string> WestonSession::client_variables() const {
  std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime_dir_.string()},
                                         {"WAYLAND_DISPLAY", socket_}};
  if (!x_display_.empty()) env["DISPLAY"] = x_display_;
  return env;
}

RgbImage WestonSession::screenshot(const Rect& output) {
  // Accepts exactly the rectangle that outputs() reports; a part of it is refused.
  if (output != Rect{0, 0, width_, height_}) throw HarnessError("weston has one output");
  return screenshot();
}

VncInput& WestonSession::input() {
  if (!input_) throw HarnessError("this weston has no input devices");
  return *input_;
}

void WestonSession::key_event(unsigned keysym, bool down) { input().key_event(keysym, down); }

void WestonSession::pointer_to(int x, int y) {
  // Kept for button_event, which has to send a position along with the buttons. Sending buttons_
  // here keeps a held button down during a move, which makes a drag.
  last_x_ = x;
  last_y_ = y;
  input().pointer(x, y, buttons_);
}

void WestonSession::button_event(int button, bool down) {
  // The remote framebuffer's bits: 1 left, 2 middle, 4 right.
  const int bit = button == 1 ? 1 : button == 2 ? 2 : 4;
  // With left held (1), pressing button 3 gives 1 | 4 = 5; releasing left then leaves 4.
  buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
  input().pointer(last_x_, last_y_, buttons_);
}

std::string WestonSession::log() const {
  // A log that cannot be opened reads as an empty string.
  std::ifstream in(dir_.path() / "weston.log", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

RgbImage WestonSession::screenshot() const {
  // weston-screenshooter writes one picture into the folder it runs in.
  TempDir out("sorazumi-shot");
  std::map<std::string, std::string> env = Inherited();
  for (const auto& [k, v] : client_variables()) env[k] = v;
  Subprocess shooter(
      SubprocessOptions{{"weston-screenshooter"}, env, out.path(), out.path() / "shooter.log", {}});
  const auto status = shooter.wait_exit(kCommandTimeout);
  if (!status || !status->success()) throw HarnessError("weston-screenshooter failed");
  // The folder is new for each call, so a .png in it is from this run; the extension check passes
  // over shooter.log. The picture is loaded before the folder goes.
  for (const auto& e : std::filesystem::directory_iterator(out.path()))
    if (e.path().extension() == ".png") return LoadPng(e.path());
  throw HarnessError("weston-screenshooter wrote no picture");
}

}  // namespace e2e
