/*
 * Runs a private sway, headless or as windows of a second, outer session, and drives it through
 * command line tools. The constructor writes a configuration, starts sway, and waits in turn for
 * its sockets, its list of outputs and, if asked for, its X display. After that, swaymsg() and
 * screenshot() go through run(), which starts a client with the session's variables and returns
 * what it printed. Outputs are added and removed by a command followed by polling outputs(), since
 * sway's answer to the command does not show that the change is complete.
 */
#include "e2e/harness/wayland_session.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/json.h"
#include "e2e/harness/session_files.h"
#include "e2e/harness/wait.h"

namespace e2e {

namespace {

// Generous: a sanitizer build on a loaded machine starts slowly.
constexpr std::chrono::milliseconds kStartTimeout(30000);
// Limits one command in run(), and the wait for an output to appear or go.
constexpr std::chrono::milliseconds kCommandTimeout(20000);

// Numbers start at 1: the first output is HEADLESS-1, or WL-1 in a nested session.
std::string OutputName(int index, bool nested) {
  return (nested ? "WL-" : "HEADLESS-") + std::to_string(index);
}

// Wide enough to hold the nested session's outputs side by side.
WaylandSessionOptions OuterOptions(const WaylandSessionOptions& nested) {
  // Sizes are multiplied by the scale, as the inner outputs' windows are that large: two of
  // 800x600 at scale 2 need 3200x1200.
  int width = 0, height = 0;
  for (const Rect& r : nested.outputs) {
    width += r.width * nested.scale;
    height = std::max(height, r.height * nested.scale);
  }
  WaylandSessionOptions outer;
  outer.outputs = {{0, 0, width, height}};
  outer.allow_root = nested.allow_root;
  return outer;
}

}  // namespace

WaylandSession::WaylandSession(const WaylandSessionOptions& options)
    : options_(options), runtime_dir_(dir_.path() / "runtime") {
  if (options_.outputs.empty()) throw HarnessError("a session needs at least one output");
  // Has to be up before this session's environment is built, which names the outer one's socket.
  if (options_.nested) outer_ = std::make_unique<WaylandSession>(OuterOptions(options_));
  std::filesystem::create_directories(runtime_dir_);
  // Clients refuse a runtime folder that others may read.
  std::filesystem::permissions(runtime_dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  {
    // The enclosing block closes the file, and so writes it out, before sway is started to read
    // it.
    std::ofstream config(dir_.path() / "config");
    config << "xwayland " << (options_.xwayland ? "enable" : "disable") << "\n";
    // The windows of a nested session's outputs float at the size they ask
    // for, so that none changes size when another goes.
    config << "for_window [app_id=\"wlroots\"] floating enable\n";
    // Placed where the test says, not where sway would put them.
    for (std::size_t i = 0; i < options_.outputs.size(); ++i) {
      const Rect& r = options_.outputs[i];
      // The resolution is in real pixels and the position in scaled ones: 400x300 at scale 2 is
      // asked for as 800x600, while r.x and r.y go in unchanged.
      config << "output " << OutputName(static_cast<int>(i) + 1, options_.nested) << " resolution "
             << r.width * options_.scale << "x" << r.height * options_.scale << " position " << r.x
             << " " << r.y << " scale " << options_.scale << "\n";
    }
    // The X display sway gives its X clients, as they see it.
    if (options_.xwayland)
      config << "exec echo \"$DISPLAY\" > " << (dir_.path() / "display.tmp").string() << " && mv "
             << (dir_.path() / "display.tmp").string() << " " << (dir_.path() / "display").string()
             << "\n";
  }
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "HOME", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  env["XDG_RUNTIME_DIR"] = runtime_dir_.string();
  // Draws in software, so no graphics device is needed; the next variable lets sway start without
  // input devices.
  env["WLR_RENDERER"] = "pixman";
  env["WLR_LIBINPUT_NO_DEVICES"] = "1";
  if (outer_) {
    // Each output a window of the outer session.
    env["WLR_BACKENDS"] = "wayland";
    env["WLR_WL_OUTPUTS"] = std::to_string(options_.outputs.size());
    // A full path, because a bare socket name would be looked up in XDG_RUNTIME_DIR, which is this
    // session's folder and not the outer one's.
    env["WAYLAND_DISPLAY"] =
        (outer_->runtime_dir() / outer_->client_variables().at("WAYLAND_DISPLAY")).string();
  } else {
    env["WLR_BACKENDS"] = "headless";
    env["WLR_HEADLESS_OUTPUTS"] = std::to_string(options_.outputs.size());
  }
  std::vector<std::string> argv{"sway", "-c", (dir_.path() / "config").string()};
  // sway will not run as root: a user namespace gives it an ordinary user.
  if (geteuid() == 0 && options_.allow_root)
    argv.insert(argv.begin(), {"unshare", "--user", "--map-user=1000", "--map-group=1000"});
  sway_ = std::make_unique<Subprocess>(
      SubprocessOptions{argv, env, dir_.path(), dir_.path() / "sway.log", {}});

  // Up once both its sockets are there and it answers on the IPC one.
  const bool up = WaitUntil(
      [&] {
        // Ends the wait early when sway has died; the check after it then throws with the log.
        if (!sway_->running()) return true;
        for (const auto& e : std::filesystem::directory_iterator(runtime_dir_)) {
          const std::string name = e.path().filename().string();
          // The dot rules out the lock file beside the socket, such as wayland-1.lock.
          if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
            wayland_display_ = name;
          if (name.rfind("sway-ipc.", 0) == 0) ipc_socket_ = e.path();
        }
        return !wayland_display_.empty() && !ipc_socket_.empty();
      },
      kStartTimeout);
  if (!up || !sway_->running()) throw HarnessError("sway did not start:\n" + log());
  const bool answers = WaitUntil(
      [&] {
        try {
          // Needs ipc_socket_, found by the wait before. While sway does not answer yet, swaymsg
          // fails and run() throws, which here only means trying again.
          return outputs().size() == options_.outputs.size();
        } catch (const HarnessError&) {
          return false;
        }
      },
      kStartTimeout);
  if (!answers) throw HarnessError("sway did not list its outputs:\n" + log());
  if (options_.xwayland) {
    // The file is put in place by a rename, so once it exists its text is complete.
    const std::filesystem::path display = dir_.path() / "display";
    if (!WaitUntil([&] { return std::filesystem::exists(display); }, kStartTimeout))
      throw HarnessError("sway gave no X display:\n" + log());
    x_display_ = ReadText(display);
    while (!x_display_.empty() && (x_display_.back() == '\n' || x_display_.back() == ' '))
      x_display_.pop_back();
    // With DISPLAY unset, echo writes just a newline, which the trimming leaves empty.
    if (x_display_.empty()) throw HarnessError("sway's X display is unset:\n" + log());
  }
}

// Ends sway while its folder and the outer session still exist, whatever the order of the members.
WaylandSession::~WaylandSession() { sway_.reset(); }

std::map<std::string, std::string> WaylandSession::client_variables() const {
  std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime_dir_.string()},
                                         {"WAYLAND_DISPLAY", wayland_display_},
                                         {"SWAYSOCK", ipc_socket_.string()}};
  // Left out until the constructor has read it, and for good in a session without Xwayland.
  if (!x_display_.empty()) env["DISPLAY"] = x_display_;
  return env;
}

std::string WaylandSession::log() const { return ReadText(dir_.path() / "sway.log"); }

std::unique_ptr<Subprocess> WaylandSession::start_client(
    const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra,
    const std::filesystem::path& log) const {
  // Later entries replace earlier ones: the test's own environment, then the session's variables,
  // then the caller's extras.
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "HOME", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  for (const auto& [k, v] : client_variables()) env[k] = v;
  for (const auto& [k, v] : extra) env[k] = v;
  return std::make_unique<Subprocess>(SubprocessOptions{argv, env, {}, log, {}});
}

std::string WaylandSession::run(const std::vector<std::string>& argv) const {
  // Declared before the command, so it is destroyed after it: a command that timed out is killed
  // before its folder goes.
  TempDir out("sorazumi-cmd");
  const std::filesystem::path log = out.path() / "output";
  auto command = start_client(argv, {}, log);
  const auto status = command->wait_exit(kCommandTimeout);
  if (!status) throw HarnessError(argv[0] + " did not finish");
  // Holds stdout and stderr together, so a failure's message includes what the tool complained of,
  // and a successful tool's warnings are part of the returned text.
  const std::string text = ReadText(log);
  if (!status->success()) throw HarnessError(argv[0] + " failed: " + text);
  return text;
}

std::string WaylandSession::swaymsg(const std::vector<std::string>& args) const {
  // Names the socket outright, so the command reaches this session's sway and no other.
  std::vector<std::string> argv{"swaymsg", "-s", ipc_socket_.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv);
}

std::vector<WaylandOutput> WaylandSession::outputs() const {
  std::vector<WaylandOutput> list;
  const Json reply = Json::Parse(swaymsg({"-r", "-t", "get_outputs"}));
  for (const Json& o : reply.array()) {
    // Outputs that are switched off are not counted, here or by those who wait on this list.
    if (!o["active"].boolean()) continue;
    const Json& r = o["rect"];
    list.push_back(WaylandOutput{
        o["name"].string(),
        Rect{static_cast<int>(r["x"].number()), static_cast<int>(r["y"].number()),
             static_cast<int>(r["width"].number()), static_cast<int>(r["height"].number())},
        o["scale"].number()});
  }
  return list;
}

WaylandOutput WaylandSession::add_output(int width, int height) {
  const std::vector<WaylandOutput> before = outputs();
  int right = 0;
  int highest = 0;
  for (const WaylandOutput& o : before) {
    // The new output goes to the right of all others: with two of 800 side by side, at x 1600.
    right = std::max(right, o.rect.x + o.rect.width);
    // Takes the number after the dash: with HEADLESS-1 and HEADLESS-2 listed, the new one is
    // expected to be HEADLESS-3.
    highest = std::max(highest, std::stoi(o.name.substr(o.name.find('-') + 1)));
  }
  // sway names a new headless output with the next number.
  const std::string name = OutputName(highest + 1, options_.nested);
  // Sent before the output exists, so that sway applies the settings as it creates it.
  swaymsg({"output", name, "resolution",
           std::to_string(width * options_.scale) + "x" + std::to_string(height * options_.scale),
           "position", std::to_string(right), "0", "scale", std::to_string(options_.scale)});
  swaymsg({"create_output"});
  std::optional<WaylandOutput> added;
  const bool listed = WaitUntil(
      [&] {
        for (const WaylandOutput& o : outputs())
          if (o.name == name && o.rect == Rect{right, 0, width, height}) added = o;
        return added.has_value();
      },
      kCommandTimeout);
  if (!listed) throw HarnessError("sway did not add " + name + ":\n" + log());
  return *added;
}

void WaylandSession::remove_output(const std::string& name) {
  if (!outer_) throw HarnessError("only a nested session's outputs can be taken away");
  // An output here is a window of the outer sway, found by its title; closing that window takes
  // the output away.
  outer_->swaymsg({"[title=\"wlroots - " + name + "\"]", "kill"});
  const bool gone = WaitUntil(
      [&] {
        for (const WaylandOutput& o : outputs())
          if (o.name == name) return false;
        return true;
      },
      kCommandTimeout);
  if (!gone) throw HarnessError("sway still lists " + name + ":\n" + log());
}

RgbImage WaylandSession::screenshot(const std::string& output) const {
  TempDir out("sorazumi-shot");
  const std::filesystem::path png = out.path() / "shot.png";
  run({"grim", "-o", output, png.string()});
  try {
    // Loaded before the temporary folder goes with the end of the call. A file that cannot be read
    // is reported with the output's name; a failure of grim itself comes from run() unchanged.
    return LoadPng(png);
  } catch (const HarnessError&) {
    throw HarnessError("grim wrote no picture of " + output);
  }
}

}  // namespace e2e
