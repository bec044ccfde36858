/*
 * Starts a KWin compositor in a temporary folder and drives it for tests. The constructor writes a
 * script that KWin runs once it is up, waits for the session file this script leaves, and only
 * then starts the fake-input helper. The variables read from that file are what clients, the
 * helper and each screenshot process use to reach this KWin. Key, pointer and button calls each
 * become one text line to the helper, while a screenshot runs a separate Python program that
 * leaves a PNG to load.
 */
#include "e2e/harness/kwin_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/session_files.h"
#include "e2e/harness/wait.h"

#ifndef SORAZUMI_KWIN_FAKE_INPUT
#error "SORAZUMI_KWIN_FAKE_INPUT must name the fake-input client"
#endif
#ifndef SORAZUMI_E2E_HARNESS_DIR
#error "SORAZUMI_E2E_HARNESS_DIR must name the folder of kwin_screenshot.py"
#endif

namespace e2e {

namespace {

// Bounds one input command, answer included, and one run of the screenshot program; starting KWin
// is bounded by kDeadline instead.
constexpr std::chrono::milliseconds kCommandTimeout(20000);
// The two literals are joined at compile time, so the macro must expand to a quoted string.
constexpr char kScreenshot[] = SORAZUMI_E2E_HARNESS_DIR "/kwin_screenshot.py";

// Linux's code of the key an X keysym names on a US keyboard; 0 if none here.
unsigned EvdevKey(unsigned keysym) {
  // Two keysyms share code 15: Tab and the one X gives for Shift+Tab. Letters are listed in lower
  // case only, so 'A' finds nothing; a caller sends Shift (0xffe1) as a key of its own.
  static const std::map<unsigned, unsigned> kKeys = {
      {0xff1b, 1},   {0xff09, 15}, {0xfe20, 15}, {0xff0d, 28}, {0xffe1, 42}, {0xff08, 14},
      {0xff57, 107}, {' ', 57},    {'-', 12},    {'q', 16},    {'w', 17},    {'e', 18},
      {'r', 19},     {'t', 20},    {'y', 21},    {'u', 22},    {'i', 23},    {'o', 24},
      {'p', 25},     {'a', 30},    {'s', 31},    {'d', 32},    {'f', 33},    {'g', 34},
      {'h', 35},     {'j', 36},    {'k', 37},    {'l', 38},    {'z', 44},    {'x', 45},
      {'c', 46},     {'v', 47},    {'b', 48},    {'n', 49},    {'m', 50},    {'0', 11}};
  // The digit row starts at code 2: '1' gives 2 and '9' gives 10. '0' follows 9 on the keyboard,
  // so it is in the table as 11.
  if (keysym >= '1' && keysym <= '9') return keysym - '1' + 2;
  const auto it = kKeys.find(keysym);
  return it == kKeys.end() ? 0 : it->second;
}

}  // namespace

KwinSession::KwinSession(const KwinSessionOptions& options) : options_(options) {
  const std::filesystem::path runtime = dir_.path() / "runtime";
  const std::filesystem::path home = dir_.path() / "home";
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(home);
  // Clients refuse a runtime folder that others may read.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  // A copy has no file capabilities; KWin finds its plugins by its name.
  const std::filesystem::path program = dir_.path() / "bin" / "kwin_wayland";
  // copy_file creates no folders, so bin has to exist first.
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file("/usr/bin/kwin_wayland", program);
  const std::filesystem::path started = dir_.path() / "started.sh";
  const std::filesystem::path written = dir_.path() / "session.env";
  {
    // The list goes to a .tmp name and is moved only when complete, because the constructor takes
    // the mere existence of session.env as the sign to read it. The block closes the stream, so
    // the script is fully written before KWin can run it.
    std::ofstream script(started);
    script << "env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS)=' > "
           << written.string() << ".tmp && mv " << written.string() << ".tmp " << written.string()
           << "\n";
  }
  std::map<std::string, std::string> env;
  // The environment is built from nothing, so the caller's own display and bus addresses are not
  // in it. A variable the caller lacks stays unset rather than becoming empty.
  for (const char* name : {"PATH", "LANG", "LC_ALL", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  env["HOME"] = home.string();
  env["XDG_CONFIG_HOME"] = (home / ".config").string();
  env["XDG_RUNTIME_DIR"] = runtime.string();
  env["KWIN_WAYLAND_NO_PERMISSION_CHECKS"] = "1";
  env["KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"] = "1";
  std::vector<std::string> argv{"dbus-run-session", "--",
                                program.string(),   "--virtual",
                                "--width",          std::to_string(options_.width),
                                "--height",         std::to_string(options_.height),
                                "--output-count",   std::to_string(options_.outputs),
                                "--socket",         "wayland-sorazumi",
                                "--no-lockscreen",  "--no-global-shortcuts",
                                "--no-kactivities"};
  // Options must come before the command KWin is to run, which is why that command is appended
  // last.
  if (options_.xwayland) argv.push_back("--xwayland");
  // Started once KWin is up (and its X server, when asked for): it tells
  // where the session is.
  argv.push_back("sh " + started.string());
  kwin_ = std::make_unique<Subprocess>(
      SubprocessOptions{argv, env, dir_.path(), dir_.path() / "kwin.log", {}});
  // The wait also ends when KWin exits, so a failed start is reported at once instead of after the
  // whole deadline. That makes `up` true in both cases, hence the second look at running() below.
  const bool up =
      WaitUntil([&] { return !kwin_->running() || std::filesystem::exists(written); }, kDeadline);
  if (!up || !kwin_->running()) throw HarnessError("KWin did not start:\n" + log());
  // The script's grep does not pass XDG_RUNTIME_DIR on, yet a client needs it to turn
  // WAYLAND_DISPLAY into a socket path.
  variables_ = ReadVariables(written);
  variables_["XDG_RUNTIME_DIR"] = runtime.string();
  if (!variables_.count("WAYLAND_DISPLAY") || !variables_.count("DBUS_SESSION_BUS_ADDRESS") ||
      (options_.xwayland && !variables_.count("DISPLAY")))
    throw HarnessError("KWin's session lacks its variables:\n" + ReadText(written));
  if (!options_.xwayland) variables_.erase("DISPLAY");

  // Values of the session replace those of the start environment, so the helper, which connects to
  // the default display, finds this KWin.
  std::map<std::string, std::string> client = env;
  for (const auto& [k, v] : variables_) client[k] = v;
  input_ = std::make_unique<LineChannel>(std::vector<std::string>{SORAZUMI_KWIN_FAKE_INPUT}, client,
                                         dir_.path() / "fake_input.log");
  // The greeting must be taken here: left unread, it would be returned as the answer to the first
  // command, and each later answer would be one behind.
  const std::string ready = input_->read_line(kDeadline);
  if (ready != "ready")
    throw HarnessError("KWin's fake input is not there: " + ready +
                       ReadText(dir_.path() / "fake_input.log"));
}

// The helper is a client of KWin, so it goes first, while its compositor still runs. The folder
// with the logs and the runtime directory is a member declared earlier and therefore outlives
// both.
KwinSession::~KwinSession() {
  input_.reset();
  kwin_.reset();
}

// Worked out from the options, not asked of KWin: two outputs of 1920x1080 give x = 0 and x =
// 1920, both at y = 0.
std::vector<Rect> KwinSession::outputs() const {
  std::vector<Rect> list;
  for (int i = 0; i < options_.outputs; ++i)
    list.push_back(Rect{i * options_.width, 0, options_.width, options_.height});
  return list;
}

std::string KwinSession::log() const { return ReadText(dir_.path() / "kwin.log"); }

// The rectangle is in layout coordinates, as outputs() returns it. Session variables are laid over
// the caller's, so they win where both exist. The picture is loaded before the temporary folder
// goes out of scope.
RgbImage KwinSession::screenshot(const Rect& output) {
  TempDir out("sorazumi-shot");
  const std::filesystem::path png = out.path() / "shot.png";
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "HOME", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  for (const auto& [k, v] : variables_) env[k] = v;
  // Debian's python3-gi belongs to its own interpreter.
  Subprocess shooter(SubprocessOptions{
      {"/usr/bin/python3", kScreenshot, std::to_string(output.x), std::to_string(output.y),
       std::to_string(output.width), std::to_string(output.height), png.string()},
      env,
      {},
      out.path() / "shooter.log",
      {}});
  const auto status = shooter.wait_exit(kCommandTimeout);
  if (!status || !status->success())
    throw HarnessError("KWin gave no picture: " + ReadText(out.path() / "shooter.log"));
  return LoadPng(png);
}

// Blocks until the helper answers, which it does after a round trip to KWin, so the compositor has
// taken in one event before the next is sent.
void KwinSession::send(const std::string& command) {
  const std::string answer = input_->ask(command, kCommandTimeout);
  if (answer != "ok") throw HarnessError("KWin's fake input answered " + answer);
}

// A keysym without a code throws before anything is sent. Pressing 'q' sends "key 16 1", releasing
// it "key 16 0".
void KwinSession::key_event(unsigned keysym, bool down) {
  const unsigned code = EvdevKey(keysym);
  if (code == 0) throw HarnessError("no key for keysym " + std::to_string(keysym));
  send("key " + std::to_string(code) + " " + (down ? "1" : "0"));
}

void KwinSession::pointer_to(int x, int y) {
  send("move " + std::to_string(x) + " " + std::to_string(y));
}

// Buttons count as in X: 1 is left and 2 middle, and any other number is sent as right. Pressing 2
// sends "button 274 1".
void KwinSession::button_event(int button, bool down) {
  // BTN_LEFT, BTN_MIDDLE, BTN_RIGHT.
  const int code = button == 1 ? 272 : button == 2 ? 274 : 273;
  send("button " + std::to_string(code) + " " + (down ? "1" : "0"));
}

}  // namespace e2e
