/*
 * Gives tests a private D-Bus session bus with the AT-SPI launcher on it, and turns what two
 * Python scripts print into nodes and answers. The constructor must go in order: find an
 * interpreter, start the bus daemon, read its address from a pipe, then start the launcher with
 * that address. Each later query runs a new script process with the stored display, address and
 * interpreter, and parses the output file it leaves in the temporary folder.
 */
#include "e2e/harness/accessibility_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/x_server.h"

#ifndef SORAZUMI_E2E_HARNESS_DIR
#error "SORAZUMI_E2E_HARNESS_DIR must name the folder of accessible_tree.py"
#endif

namespace e2e {

namespace {

constexpr char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr char kReader[] = SORAZUMI_E2E_HARNESS_DIR "/accessible_tree.py";
constexpr char kSelector[] = SORAZUMI_E2E_HARNESS_DIR "/accessible_select.py";
// The interpreter that Debian's python3-gi belongs to comes first: a python3
// earlier in PATH (pyenv and the like) usually lacks gi.
constexpr const char* kPythons[] = {"/usr/bin/python3", "python3"};

// A file that cannot be opened reads as an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One pass from the left, so an escaped backslash followed by t stays a backslash and a t and does
// not become a tab. A lone backslash at the end is kept.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Runs a script (the reader by default) with `args`; its exit status and output.
std::optional<ExitStatus> RunReader(const char* python, const std::vector<std::string>& args,
                                    const std::map<std::string, std::string>& env,
                                    const std::filesystem::path& output,
                                    const char* script = kReader) {
  SubprocessOptions o;
  o.argv = {python, script};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.env = env;
  o.output = output;
  // Queries reuse the same output path, so the last run's file goes first.
  std::filesystem::remove(output);
  try {
    Subprocess reader(o);
    return reader.wait_exit(std::chrono::seconds(20));
  } catch (const HarnessError&) {
    return std::nullopt;  // no such interpreter
  }
}

// Each call probes again by running the script, in the order of kPythons. The result points into
// that constant array, so it stays valid after the return.
const char* WorkingPython() {
  const TempDir dir("sorazumi-probe");
  for (const char* python : kPythons) {
    auto status = RunReader(python, {"--probe"}, CurrentEnvironment(), dir.path() / "out");
    if (status && status->success()) return python;
  }
  return nullptr;
}

}  // namespace

bool AccessibilityBus::Available() {
  return WorkingPython() != nullptr && access(kLauncher, X_OK) == 0 &&
         (access("/usr/bin/dbus-daemon", X_OK) == 0 || access("/bin/dbus-daemon", X_OK) == 0);
}

AccessibilityBus::AccessibilityBus(const XServer& server) : display_(server.display_name()) {
  const char* python = WorkingPython();
  if (!python)
    throw HarnessError("no python3 that can load Atspi 2.0 (python3-gi, gir1.2-atspi-2.0)");
  python_ = python;
  int fds[2];
  // Both ends close on exec; the write end reaches the daemon through inherit_fds, under the
  // number given in --print-address.
  if (pipe2(fds, O_CLOEXEC) != 0) throw HarnessError("pipe2 failed");
  SubprocessOptions o;
  o.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
            "--print-address=" + std::to_string(fds[1])};
  o.env = CurrentEnvironment();
  o.env["DISPLAY"] = display_;
  o.env.erase("DBUS_SESSION_BUS_ADDRESS");
  o.output = dir_.path() / "dbus.log";
  o.inherit_fds = {fds[1]};
  try {
    bus_ = std::make_unique<Subprocess>(o);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // While our copy of the write end is open, a daemon that died would give no end of file, and the
  // loop below would sit out its full poll timeout.
  close(fds[1]);
  std::string address;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // Stops at the newline, at end of file, on an error or after 10 seconds of silence; the wait
    // starts anew for each byte.
    if (poll(&p, 1, 10000) <= 0 || read(fds[0], &c, 1) != 1 || c == '\n') break;
    address += c;
  }
  close(fds[0]);
  if (address.empty())
    throw HarnessError("dbus-daemon did not start: " + ReadAll(dir_.path() / "dbus.log"));
  address_ = address;

  SubprocessOptions l;
  l.argv = {kLauncher, "--launch-immediately"};
  l.env = CurrentEnvironment();
  l.env["DISPLAY"] = display_;
  l.env["DBUS_SESSION_BUS_ADDRESS"] = address_;
  l.output = dir_.path() / "launcher.log";
  launcher_ = std::make_unique<Subprocess>(l);
}

AccessibilityBus::~AccessibilityBus() {
  // The launcher is a client of the bus, so it ends before the bus does.
  launcher_.reset();
  bus_.reset();
}

std::map<std::string, std::string> AccessibilityBus::environment() const {
  return {{"DBUS_SESSION_BUS_ADDRESS", address_}};
}

std::optional<std::vector<AccessibleNode>> AccessibilityBus::window_nodes(
    const std::string& title) const {
  auto env = CurrentEnvironment();
  env["DISPLAY"] = display_;
  env["DBUS_SESSION_BUS_ADDRESS"] = address_;
  env.erase("NO_AT_BRIDGE");
  const auto out = dir_.path() / "tree.txt";
  auto status = RunReader(python_.c_str(), {title}, env, out);
  // Failure gives nullopt, while a successful run without usable lines gives an empty list.
  if (!status || !status->success()) return std::nullopt;
  std::vector<AccessibleNode> nodes;
  std::istringstream lines(ReadAll(out));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      // Splitting comes before unescaping, so an escaped tab stays inside its field. For the last
      // field tab is npos, and substr cuts the oversized count at the end of the line.
      fields.push_back(Unescape(line.substr(start, tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Drops blank lines and others with fewer than two tabs.
    if (fields.size() < 3) continue;
    AccessibleNode node{fields[0], fields[1], fields[2]};
    // Fields 3 to 5 come together: "focused,showing", "10,20,80,24" and "3" give two states, a
    // rectangle 80 wide and 24 high at 10,20, and depth 3.
    if (fields.size() >= 6) {
      std::istringstream states(fields[3]);
      for (std::string s; std::getline(states, s, ',');) node.states.push_back(s);
      std::sscanf(fields[4].c_str(), "%d,%d,%d,%d", &node.extents.x, &node.extents.y,
                  &node.extents.width, &node.extents.height);
      node.depth = std::atoi(fields[5].c_str());
    }
    // An empty field leaves value unset, which keeps "no value" apart from 0.
    if (fields.size() >= 7 && !fields[6].empty()) node.value = std::atof(fields[6].c_str());
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::optional<bool> AccessibilityBus::change_selection(const std::string& title,
                                                       const std::string& list,
                                                       const std::string& verb,
                                                       const std::string& row) const {
  auto env = CurrentEnvironment();
  env["DISPLAY"] = display_;
  env["DBUS_SESSION_BUS_ADDRESS"] = address_;
  env.erase("NO_AT_BRIDGE");
  const auto out = dir_.path() / "selection.txt";
  std::vector<std::string> args{title, list, verb};
  // An empty row is left out of the arguments, not passed as an empty one.
  if (!row.empty()) args.push_back(row);
  auto status = RunReader(python_.c_str(), args, env, out, kSelector);
  if (!status || !status->success()) return std::nullopt;
  // Other lines (the interpreter's warnings) may come first.
  const std::string answer = ReadAll(out);
  if (answer.find("answer=True") != std::string::npos) return true;
  if (answer.find("answer=False") != std::string::npos) return false;
  // The script succeeded but printed neither answer; callers see the same nullopt as for a failed
  // run.
  return std::nullopt;
}

}  // namespace e2e
