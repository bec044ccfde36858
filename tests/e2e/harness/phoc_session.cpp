#include "e2e/harness/phoc_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/session_files.h"
#include "e2e/harness/vnc_input.h"
#include "e2e/harness/wait.h"

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kCommandTimeout(20000);

}  // namespace

PhocSession::PhocSession(const std::vector<std::pair<int, int>>& sizes, bool with_input) {
  if (sizes.empty()) throw HarnessError("a session needs at least one output");
  const std::filesystem::path runtime = dir_.path() / "runtime";
  const std::filesystem::path home = dir_.path() / "home";
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(home);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  {
    std::ofstream config(dir_.path() / "phoc.ini");
    config << "[core]\nxwayland=true\n";
    int x = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const auto [width, height] = sizes[i];
      config << "[output:HEADLESS-" << i + 1 << "]\nmode=" << width << "x" << height << "\nx=" << x
             << "\ny=0\n";
      outputs_.push_back(Rect{x, 0, width, height});
      x += width;
    }
  }
  const std::filesystem::path written = dir_.path() / "session.env";
  {
    std::ofstream script(dir_.path() / "started.sh");
    script << "env | grep -E '^(WAYLAND_DISPLAY|DISPLAY)=' > " << written.string() << ".tmp && mv "
           << written.string() << ".tmp " << written.string() << " && exec sleep infinity\n";
  }
  std::map<std::string, std::string> env = InheritedVariables();
  env["HOME"] = home.string();
  env["XDG_RUNTIME_DIR"] = runtime.string();
  env["WLR_BACKENDS"] = "headless";
  env["WLR_HEADLESS_OUTPUTS"] = std::to_string(sizes.size());
  env["WLR_RENDERER"] = "pixman";
  env["WLR_LIBINPUT_NO_DEVICES"] = "1";
  // Its settings from a file of its own, not from a dconf of the caller's.
  // With more than one output it runs as Phosh runs it docked to a monitor:
  // without maximizing every window, which would put each X window, the
  // saver's override-redirect covers too, on one output.
  const std::filesystem::path settings = dir_.path() / "config" / "glib-2.0" / "settings";
  std::filesystem::create_directories(settings);
  std::ofstream(settings / "keyfile")
      << "[sm/puri/phoc]\nauto-maximize=" << (sizes.size() > 1 ? "false" : "true") << "\n";
  env["GSETTINGS_BACKEND"] = "keyfile";
  env["XDG_CONFIG_HOME"] = (dir_.path() / "config").string();
  // It runs the command once it is up, with its X server; and ends with it.
  phoc_ = std::make_unique<Subprocess>(
      SubprocessOptions{{"phoc", "-C", (dir_.path() / "phoc.ini").string(), "-E",
                         "sh " + (dir_.path() / "started.sh").string()},
                        env,
                        dir_.path(),
                        dir_.path() / "phoc.log",
                        {}});
  const bool up =
      WaitUntil([&] { return !phoc_->running() || std::filesystem::exists(written); }, kDeadline);
  if (!up || !phoc_->running()) throw HarnessError("phoc did not start:\n" + log());
  std::istringstream in(ReadText(written));
  std::string line;
  while (std::getline(in, line))
    if (const std::size_t eq = line.find('='); eq != std::string::npos)
      variables_[line.substr(0, eq)] = line.substr(eq + 1);
  variables_["XDG_RUNTIME_DIR"] = runtime.string();
  if (!variables_.count("WAYLAND_DISPLAY") || !variables_.count("DISPLAY"))
    throw HarnessError("phoc's session lacks its variables:\n" + ReadText(written));
  // wayvnc makes its devices before it takes a connection, and answers a
  // picture request only once it runs.
  if (!with_input) return;
  input_ = std::make_unique<VncInput>(variables_, "HEADLESS-1", [] { return true; });
  input_->sync();
}

PhocSession::~PhocSession() {
  input_.reset();
  phoc_.reset();
}

std::string PhocSession::log() const { return ReadText(dir_.path() / "phoc.log"); }

RgbImage PhocSession::screenshot(const Rect& output) {
  TempDir out("sorazumi-shot");
  const std::filesystem::path png = out.path() / "shot.png";
  std::map<std::string, std::string> env = InheritedVariables();
  for (const auto& [k, v] : variables_) env[k] = v;
  Subprocess grim(
      SubprocessOptions{{"grim", "-g",
                         std::to_string(output.x) + "," + std::to_string(output.y) + " " +
                             std::to_string(output.width) + "x" + std::to_string(output.height),
                         png.string()},
                        env,
                        {},
                        out.path() / "grim.log",
                        {}});
  const auto status = grim.wait_exit(kCommandTimeout);
  if (!status || !status->success())
    throw HarnessError("grim took no picture: " + ReadText(out.path() / "grim.log") +
                       (phoc_->running()
                            ? ""
                            : "phoc has ended (" + phoc_->wait_exit(kCommandTimeout)->describe() +
                                  "):\n" + log()));
  return LoadPng(png);
}

// wayvnc's pointer is on the output at the origin, in its pixels: the
// layout's there.
VncInput& PhocSession::input() {
  if (!input_) throw HarnessError("this phoc has no input devices");
  return *input_;
}

void PhocSession::key_event(unsigned keysym, bool down) { input().key_event(keysym, down); }

void PhocSession::pointer_to(int x, int y) {
  last_x_ = x;
  last_y_ = y;
  input().pointer(x, y, buttons_);
}

void PhocSession::button_event(int button, bool down) {
  // The remote framebuffer's bits: 1 left, 2 middle, 4 right.
  const int bit = button == 1 ? 1 : button == 2 ? 2 : 4;
  buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
  input().pointer(last_x_, last_y_, buttons_);
}

}  // namespace e2e
