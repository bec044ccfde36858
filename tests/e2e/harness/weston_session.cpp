/*
 * Runs a private headless weston with one output and takes pictures of it by running
 * weston-screenshooter as a client. The constructor makes the runtime folder, starts the
 * compositor and then polls with screenshot() until a picture has the right width and is not all
 * black. Start-up thus goes through the same steps as later screenshots, and both depend on
 * client_variables() naming the folder and socket weston was started with.
 */
#include "e2e/harness/weston_session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/wait.h"

namespace e2e {

namespace {

// Generous: a sanitizer build on a loaded machine starts slowly.
constexpr std::chrono::milliseconds kStartTimeout(30000);
// One try during start-up may take this long, and WaitUntil looks at the clock only between tries,
// so the start can last longer than kStartTimeout.
constexpr std::chrono::milliseconds kCommandTimeout(20000);

// Leaves out names that are unset, and does not pass on the caller's display variables.
std::map<std::string, std::string> Inherited() {
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "HOME", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  return env;
}

}  // namespace

WestonSession::WestonSession(int width, int height) : runtime_dir_(dir_.path() / "runtime") {
  std::filesystem::create_directories(runtime_dir_);
  // Clients refuse a runtime folder that others may read.
  std::filesystem::permissions(runtime_dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  std::map<std::string, std::string> env = Inherited();
  env["XDG_RUNTIME_DIR"] = runtime_dir_.string();
  // --debug offers the screenshot protocol to any client.
  weston_ = std::make_unique<Subprocess>(
      SubprocessOptions{{"weston", "--backend=headless-backend.so", "--use-pixman",
                         "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                         "--socket=" + socket_, "--idle-time=0", "--no-config", "--debug"},
                        env,
                        dir_.path(),
                        dir_.path() / "weston.log",
                        {}});
  // Up once a screenshot shows the shell's background and panel: the socket,
  // the shell and its output are there.
  const bool up = WaitUntil(
      [&] {
        // Also ends the wait when weston has died; the check after it throws with the log.
        if (!weston_->running()) return true;
        if (!std::filesystem::exists(runtime_dir_ / socket_)) return false;
        try {
          const RgbImage shot = screenshot();
          // One pixel that is not black is enough.
          return shot.width == width && shot.count_unlike(Rgb{0, 0, 0}) > 0;
        } catch (const HarnessError&) {
          return false;
        }
      },
      kStartTimeout);
  if (!up || !weston_->running()) throw HarnessError("weston did not start:\n" + log());
}

WestonSession::~WestonSession() { weston_.reset(); }

std::map<std::string, std::string> WestonSession::client_variables() const {
  return {{"XDG_RUNTIME_DIR", runtime_dir_.string()}, {"WAYLAND_DISPLAY", socket_}};
}

std::string WestonSession::log() const {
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
  // Empty after a timeout, which counts as a failure like a bad exit code.
  const auto status = shooter.wait_exit(kCommandTimeout);
  if (!status || !status->success()) throw HarnessError("weston-screenshooter failed");
  // Looks for the extension, so the name the tool picks does not matter and shooter.log is passed
  // over. The picture is loaded before the folder is deleted on return.
  for (const auto& e : std::filesystem::directory_iterator(out.path()))
    if (e.path().extension() == ".png") return LoadPng(e.path());
  throw HarnessError("weston-screenshooter wrote no picture");
}

}  // namespace e2e
