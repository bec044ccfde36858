/*
 * Brings up a private session bus, ibus-daemon on it, a panel script and the Anthy engine, then
 * learns the input method's state from what the panel writes to its log. The order is fixed: the
 * daemon needs the bus address, and the panel needs the daemon's. Teardown runs the other way,
 * both in the destructor and when the constructor fails. caret(), input_mode() and
 * candidates_shown() store nothing: each replays the whole panel log through heard().
 */
#include "e2e/harness/input_method_session.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_server.h"

#ifndef SORAZUMI_E2E_HARNESS_DIR
#error "SORAZUMI_E2E_HARNESS_DIR must name the folder of input_method_panel.py"
#endif

namespace e2e {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kPanel[] = SORAZUMI_E2E_HARNESS_DIR "/input_method_panel.py";
constexpr char kAnthyComponent[] = "/usr/share/ibus/component/anthy.xml";
// Anthy's engine is a python3 program started through PATH: the interpreter
// that Debian's python3-gi belongs to must come first, before any other
// python3 (pyenv and the like usually lack gi).
constexpr const char* kPythons[] = {"/usr/bin/python3", "python3"};
// Generous: a sanitizer build on a loaded machine.
constexpr auto kStartTimeout = seconds(30);

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Takes newlines and spaces off the end only, so that a tool's "anthy\n" compares equal to
// "anthy".
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Looks for an executable in the folders of PATH, or in /usr/bin and /bin when PATH is unset.
// Empty entries are skipped.
bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// The first interpreter that can load IBus; empty when none can.
std::string WorkingPython() {
  const TempDir dir("sorazumi-probe");
  for (const char* python : kPythons) {
    SubprocessOptions o;
    o.argv = {python, kPanel, "--probe"};
    o.env = CurrentEnvironment();
    o.output = dir.path() / "out";
    try {
      Subprocess probe(o);
      const auto status = probe.wait_exit(seconds(20));
      if (status && status->success()) {
        // A name with a slash is returned as it is. The bare name must be resolved to a full path,
        // because daemon_environment() takes the parent folder of the result.
        if (std::string(python).find('/') != std::string::npos) return python;
        // Its folder goes first on the engine's PATH.
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin:/bin");
        for (std::string d; std::getline(dirs, d, ':');)
          if (!d.empty() && access((d + "/python3").c_str(), X_OK) == 0) return d + "/python3";
      }
    } catch (const HarnessError&) {
      // No such interpreter: try the next.
    }
  }
  return "";
}

// ibus-gtk3: GTK's module for ibus, in the multiarch folder of GTK 3's modules.
bool GtkModuleInstalled() {
  // With the error code, a missing /usr/lib gives an empty range instead of an exception.
  std::error_code e;
  for (const auto& lib : std::filesystem::directory_iterator("/usr/lib", e))
    if (std::filesystem::exists(lib.path() / "gtk-3.0/3.0.0/immodules/im-ibus.so", e)) return true;
  return false;
}

// Signal 0 delivers nothing and only tests for the process. A failure other than ESRCH, such as a
// lack of permission, still means that it exists.
bool Alive(pid_t pid) {
  if (kill(pid, 0) != 0) return errno != ESRCH;
  // A zombie (ended, not yet reaped by init) is gone for our purposes.
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  // The state letter comes two places after the parenthesis that closes the command name. The name
  // may contain parentheses itself, so the last one is sought: in "42 (a) b) Z 1" that is the one
  // before Z. A stat that is empty or too short counts as alive, and the next poll of the process
  // decides.
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

}  // namespace

bool InputMethodSession::Available() {
  // The probe of the interpreters comes last because it starts processes; the checks before it
  // only look at files.
  return OnPath("ibus-daemon") && OnPath("ibus") && OnPath("dbus-launch") &&
         access(kAnthyComponent, R_OK) == 0 && GtkModuleInstalled() && !WorkingPython().empty();
}

InputMethodSession::InputMethodSession(const XServer& server, InputMethodOptions options)
    : display_(server.display_name()) {
  // Must be set before daemon_environment() is first called, which builds PATH from it.
  python_ = WorkingPython();
  if (python_.empty())
    throw HarnessError("no python3 that can load IBus (python3-gi, gir1.2-ibus-1.0)");
  for (const char* sub : {"home", "config/glib-2.0/settings", "cache", "runtime"})
    std::filesystem::create_directories(dir_.path() / sub);
  // A folder used as XDG_RUNTIME_DIR has to be open to its owner alone.
  std::filesystem::permissions(dir_.path() / "runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  // Read by every GSettings user below (the daemon, Anthy) through the keyfile
  // backend: nobody's dconf, nothing kept.
  std::ofstream(dir_.path() / "config/glib-2.0/settings/keyfile")
      << "[org/freedesktop/ibus/engine/anthy/common]\n"
      << "behavior-on-focus-out=" << (options.commit_on_focus_out ? 1 : 0) << "\n";
  try {
    start_bus();

    SubprocessOptions d;
    // The daemon's own panel is off, since the script started below takes that role.
    d.argv = {"ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
              "--verbose"};
    d.env = daemon_environment();
    d.output = dir_.path() / "ibus-daemon.log";
    daemon_ = std::make_unique<Subprocess>(d);
    // Up once it answers with its address.
    if (!WaitUntil(
            [&] {
              if (!daemon_->running()) return false;
              ibus_address_ = Trimmed(run_ibus({"address"}));
              // Other text, such as an error message, is not an address, and the wait goes on.
              return ibus_address_.starts_with("unix:");
            },
            kStartTimeout, milliseconds(50)))
      throw HarnessError("ibus-daemon did not start:\n" + log());

    SubprocessOptions p;
    p.argv = {python_, kPanel};
    p.env = daemon_environment();
    p.env["IBUS_ADDRESS"] = ibus_address_;
    p.output = dir_.path() / "panel.log";
    panel_ = std::make_unique<Subprocess>(p);
    // The newline is part of the test, so a half-written line does not count as ready.
    if (!WaitUntil([&] { return ReadAll(dir_.path() / "panel.log").starts_with("ready\n"); },
                   kStartTimeout, milliseconds(20)))
      throw HarnessError("the input method's panel did not start:\n" + log());

    // `ibus engine NAME` may end with a failure status although the engine
    // was set; the engine that the daemon then reports is what counts.
    if (!WaitUntil(
            [&] {
              // Asked before setting, so that an engine that took effect after the previous try is
              // accepted without being set again.
              if (Trimmed(run_ibus({"engine"})) == "anthy") return true;
              run_ibus({"engine", "anthy"});
              return Trimmed(run_ibus({"engine"})) == "anthy";
            },
            kStartTimeout, milliseconds(100)))
      throw HarnessError("ibus-daemon does not take the anthy engine:\n" + log());
  } catch (...) {
    // The destructor does not run when the constructor throws, and the bus daemon is not a child
    // that a member would end, so everything is stopped here in the destructor's order.
    panel_.reset();
    daemon_.reset();
    stop_bus();
    throw;
  }
}

InputMethodSession::~InputMethodSession() {
  // The panel talks to the daemon and the daemon to the bus, so each goes before what it depends
  // on.
  panel_.reset();
  daemon_.reset();
  stop_bus();
}

void InputMethodSession::start_bus() {
  SubprocessOptions o;
  // Also ended by dbus-launch's watcher when the X server goes, should this
  // process die before it can end the bus itself.
  o.argv = {"dbus-launch", "--sh-syntax", "--exit-with-x11"};
  o.env = CurrentEnvironment();
  o.env["DISPLAY"] = display_;
  o.env.erase("DBUS_SESSION_BUS_ADDRESS");
  o.output = dir_.path() / "dbus-launch.txt";
  launcher_ = std::make_unique<Subprocess>(o);
  // dbus-launch itself exits once the bus is up, leaving the bus daemon behind. launcher_ is kept
  // all the same, for the watcher.
  const auto status = launcher_->wait_exit(kStartTimeout);
  const std::string said = ReadAll(o.output);
  // Picks one variable out of the shell text: NAME='unix:path=/tmp/x'; gives unix:path=/tmp/x, and
  // NAME=42; gives 42. The value ends at the first semicolon or newline, and one pair of single
  // quotes is taken off. A name that is not there gives an empty string, which is reported as a
  // failure below.
  auto value = [&](const std::string& name) -> std::string {
    const std::size_t at = said.find(name + "=");
    if (at == std::string::npos) return "";
    std::size_t from = at + name.size() + 1;
    std::size_t to = said.find_first_of(";\n", from);
    std::string v = said.substr(from, to - from);
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
    return v;
  };
  bus_address_ = value("DBUS_SESSION_BUS_ADDRESS");
  const std::string pid = value("DBUS_SESSION_BUS_PID");
  if (!status || !status->success() || bus_address_.empty() || pid.empty())
    throw HarnessError("dbus-launch did not start a bus: " + said);
  bus_pid_ = static_cast<pid_t>(std::stol(pid));
}

void InputMethodSession::stop_bus() {
  // kill() takes zero and negative numbers for process groups or for every process, so only a real
  // pid may get there. The initial -1 means that no bus was recorded.
  if (bus_pid_ > 0) {
    kill(bus_pid_, SIGTERM);
    // The bus is not our child and cannot be waited for, so its pid is polled. It has five seconds
    // to end after SIGTERM, then it is killed and polled for up to five more.
    if (!WaitUntil([&] { return !Alive(bus_pid_); }, seconds(5), milliseconds(10))) {
      kill(bus_pid_, SIGKILL);
      WaitUntil([&] { return !Alive(bus_pid_); }, seconds(5), milliseconds(10));
    }
    // Makes a second call leave the pid alone, which may belong to another process by then.
    bus_pid_ = -1;
  }
  launcher_.reset();  // and its watcher with it
}

std::map<std::string, std::string> InputMethodSession::daemon_environment() const {
  // Built from nothing rather than from CurrentEnvironment(), so that of the caller's settings
  // only these four names and PATH get through.
  std::map<std::string, std::string> env;
  for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "TMPDIR"})
    if (const char* v = std::getenv(name)) env[name] = v;
  if (!env.count("LANG") && !env.count("LC_ALL")) env["LANG"] = "C.UTF-8";
  const std::string python_dir = std::filesystem::path(python_).parent_path().string();
  const char* path = std::getenv("PATH");
  // For /usr/bin/python3 and a PATH of /opt/bin:/bin this gives /usr/bin:/opt/bin:/bin.
  env["PATH"] = python_dir + ":" + (path ? path : "/usr/bin:/bin");
  env["DISPLAY"] = display_;
  env["DBUS_SESSION_BUS_ADDRESS"] = bus_address_;
  env["HOME"] = (dir_.path() / "home").string();  // Anthy learns what was chosen here
  // The keyfile backend reads glib-2.0/settings/keyfile under this folder, so it must stay the one
  // the constructor wrote to.
  env["XDG_CONFIG_HOME"] = (dir_.path() / "config").string();
  env["XDG_CACHE_HOME"] = (dir_.path() / "cache").string();
  env["XDG_RUNTIME_DIR"] = (dir_.path() / "runtime").string();
  env["GSETTINGS_BACKEND"] = "keyfile";
  // Nothing of the accessibility bus: the panel and the engine are no one's to read.
  env["NO_AT_BRIDGE"] = "1";
  return env;
}

std::string InputMethodSession::run_ibus(const std::vector<std::string>& args) const {
  SubprocessOptions o;
  o.argv = {"ibus"};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.env = daemon_environment();
  o.output = dir_.path() / "ibus.txt";
  std::filesystem::remove(o.output);
  Subprocess tool(o);
  // Only a timeout gives an empty answer here. The exit status is not looked at; callers judge by
  // the text.
  if (!tool.wait_exit(seconds(20))) return "";
  return ReadAll(o.output);
}

std::map<std::string, std::string> InputMethodSession::environment() const {
  return {{"GTK_IM_MODULE", "ibus"},
          {"IBUS_ADDRESS", ibus_address_},
          {"DBUS_SESSION_BUS_ADDRESS", bus_address_}};
}

// Replays the panel's log from its first line, later lines overriding earlier ones, so the result
// is the state as of the last line written.
InputMethodSession::Heard InputMethodSession::heard() const {
  Heard h;
  std::istringstream lines(ReadAll(dir_.path() / "panel.log"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string what, path;
    words >> what;
    if (what == "focus" || what == "cursor") {
      words >> path;
      h.focused = path;
      Rect r;
      // "cursor /c/1 10 20 2 18" makes /c/1 the focused context with a caret at 10,20, 2 wide and
      // 18 high. A line without all four numbers still moves the focus but leaves that context's
      // earlier caret as it was.
      if (words >> r.x >> r.y >> r.width >> r.height) h.carets[path] = r;
    } else if (what == "unfocus") {
      words >> path;
      // Only the focused context can lose the focus: after "focus B", a late "unfocus A" changes
      // nothing.
      if (path == h.focused) h.focused.clear();
    } else if (what == "property") {
      std::string key, symbol;
      words >> key >> symbol;
      if (key == "InputMode") h.input_mode = symbol;
    } else if (what == "candidates") {
      int shown = 0;
      words >> shown;
      h.candidates = shown != 0;
    }
  }
  return h;
}

std::optional<Rect> InputMethodSession::caret() const {
  const Heard h = heard();
  // Finds nothing while no context has the focus, or when the focused one never gave a caret.
  // Carets outlive an unfocus, so the lookup has to go through the focused path.
  const auto at = h.carets.find(h.focused);
  if (at == h.carets.end()) return std::nullopt;
  return at->second;
}

std::string InputMethodSession::input_mode() const { return heard().input_mode; }

bool InputMethodSession::candidates_shown() const { return heard().candidates; }

std::string InputMethodSession::log() const {
  return "panel:\n" + ReadAll(dir_.path() / "panel.log") + "ibus-daemon:\n" +
         ReadAll(dir_.path() / "ibus-daemon.log");
}

}  // namespace e2e
