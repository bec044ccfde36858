/*
 * Starts a headless mutter in a temporary folder and drives it for tests. The constructor waits in
 * turn for the session file, for an answer from the X server and for a remote helper that reports
 * its screen cast's PipeWire node. Input calls then go to that helper as lines answered by "ok",
 * and screenshots pull one frame from the node. The helper therefore has to stay alive for as long
 * as either is used.
 */
#include "e2e/harness/mutter_session.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/session_files.h"
#include "e2e/harness/wait.h"

#ifndef SORAZUMI_E2E_HARNESS_DIR
#error "SORAZUMI_E2E_HARNESS_DIR must name the folder of mutter_remote.py"
#endif

namespace e2e {

namespace {

// Bounds a single helper answer or frame grab, and also each wait for the helper's first line.
constexpr std::chrono::milliseconds kCommandTimeout(20000);
constexpr char kRemote[] = SORAZUMI_E2E_HARNESS_DIR "/mutter_remote.py";

}  // namespace

MutterSession::MutterSession(int width, int height) : width_(width), height_(height) {
  // mutter puts its X server's socket there only when anyone may.
  struct stat x11_dir {};
  // A missing folder passes this check. Mode 0777 without the sticky bit does not, since masking
  // with 01777 leaves 0777.
  if (stat("/tmp/.X11-unix", &x11_dir) == 0 && (x11_dir.st_mode & 01777) != 01777)
    throw HarnessError("mutter needs /tmp/.X11-unix writable by all and sticky (mode 1777)");
  const std::filesystem::path runtime = dir_.path() / "runtime";
  const std::filesystem::path home = dir_.path() / "home";
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(home);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const std::filesystem::path written = dir_.path() / "session.env";
  // PipeWire first: the screen cast looks for it when it starts. mutter runs
  // the last command once it is up, with its X server.
  const std::string tell =
      "env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY|DBUS_SESSION_BUS_ADDRESS)=' > " +
      written.string() + ".tmp && mv " + written.string() + ".tmp " + written.string() +
      " && exec sleep infinity";
  // The session's own folders are set after the inherited values, so they replace the caller's.
  std::map<std::string, std::string> env = InheritedVariables();
  env["HOME"] = home.string();
  env["XDG_CONFIG_HOME"] = (home / ".config").string();
  env["XDG_RUNTIME_DIR"] = runtime.string();
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // The outer shell receives `tell` as its $0 and hands it on as "$0" to the shell that mutter
  // starts, so the text with its quotes and pipes travels as one argument and needs no further
  // escaping. exec puts mutter in the shell's place, and the closing sleep keeps mutter's command
  // from ending.
  mutter_ = std::make_unique<Subprocess>(
      SubprocessOptions{{"dbus-run-session", "--", "sh", "-c",
                         "pipewire & wireplumber & exec mutter --headless --wayland "
                         "--wayland-display=wayland-sorazumi "
                         "--virtual-monitor " +
                             size + " -- sh -c \"$0\"",
                         tell},
                        env,
                        dir_.path(),
                        dir_.path() / "mutter.log",
                        {}});
  // Also ends when the process exits, so a failed start is reported without waiting out the
  // deadline; running() is checked again for that reason.
  const bool up =
      WaitUntil([&] { return !mutter_->running() || std::filesystem::exists(written); }, kDeadline);
  if (!up || !mutter_->running()) throw HarnessError("mutter did not start:\n" + log());
  variables_ = ReadVariables(written);
  variables_["XDG_RUNTIME_DIR"] = runtime.string();
  if (!variables_.count("WAYLAND_DISPLAY") || !variables_.count("DISPLAY") ||
      !variables_.count("DBUS_SESSION_BUS_ADDRESS"))
    throw HarnessError("mutter's session lacks its variables:\n" + ReadText(written));

  std::map<std::string, std::string> client = env;
  for (const auto& [k, v] : variables_) client[k] = v;
  // Its X server answers: an X client's connection would otherwise wait on
  // it for ever.
  Subprocess probe(SubprocessOptions{{"xdpyinfo"}, client, {}, dir_.path() / "xdpyinfo.log", {}});
  const auto answered = probe.wait_exit(kDeadline);
  if (!answered || !answered->success())
    throw HarnessError("mutter's X server does not answer:\n" + log());
  // The screen cast needs PipeWire, which started beside mutter: asked
  // again until it streams.
  std::string answer;
  const bool streams = WaitUntil(
      [&] {
        // Each try starts a fresh helper, as one that failed may already have ended. The
        // assignment drops the previous one.
        remote_ = std::make_unique<LineChannel>(
            std::vector<std::string>{"/usr/bin/python3", kRemote, "Meta-0"}, client,
            dir_.path() / "remote.log");
        // A helper that ends or stays silent makes read_line throw. The text is kept as the answer
        // instead, so the loop tries again and the final error can tell the last reason.
        try {
          answer = remote_->read_line(kCommandTimeout);
        } catch (const HarnessError& e) {
          answer = e.what();
        }
        // True only when the line begins with "node ".
        return answer.rfind("node ", 0) == 0;
      },
      kDeadline, std::chrono::milliseconds(200));
  if (!streams)
    throw HarnessError("mutter's remote desktop did not start: " + answer + "\n" +
                       ReadText(dir_.path() / "remote.log"));
  // Skips the five characters of "node ", so "node 42" leaves "42".
  node_ = answer.substr(5);
  // A virtual device comes with its first event, which is lost: a modifier
  // of no effect makes the keyboard, and a move the pointer, before any
  // event that counts. The pointer rests at the corner.
  key(0xffe1);
  // Two different points, so that the second is a real move even if the first is lost.
  pointer_to(1, 1);
  pointer_to(0, 0);
}

MutterSession::~MutterSession() {
  // The helper goes before the compositor whose services it uses.
  remote_.reset();
  mutter_.reset();
}

std::string MutterSession::log() const { return ReadText(dir_.path() / "mutter.log"); }

RgbImage MutterSession::screenshot(const Rect& output) {
  // The cast covers the whole monitor and nothing is cropped, so only the full rectangle can be
  // served.
  if (output != Rect{0, 0, width_, height_}) throw HarnessError("mutter has one monitor");
  TempDir out("sorazumi-shot");
  const std::filesystem::path png = out.path() / "shot.png";
  std::map<std::string, std::string> env = InheritedVariables();
  for (const auto& [k, v] : variables_) env[k] = v;
  // num-buffers=1 ends the pipeline after one frame; otherwise it would stream on until the
  // timeout. The session's variables lead it to the PipeWire in this runtime folder.
  Subprocess gst(SubprocessOptions{
      {"gst-launch-1.0", "-q", "pipewiresrc", "path=" + node_, "num-buffers=1", "!", "videoconvert",
       "!", "pngenc", "!", "filesink", "location=" + png.string()},
      env,
      {},
      out.path() / "gst.log",
      {}});
  const auto status = gst.wait_exit(kCommandTimeout);
  if (!status || !status->success())
    throw HarnessError("no frame from mutter's screen cast: " + ReadText(out.path() / "gst.log"));
  return LoadPng(png);
}

void MutterSession::send(const std::string& command) {
  // Waits for the helper's answer, so commands go out strictly one after another.
  const std::string answer = remote_->ask(command, kCommandTimeout);
  if (answer != "ok") throw HarnessError("mutter's remote desktop answered " + answer);
}

// The keysym itself is sent, in decimal, without a table of key codes: pressing 0xffe1 sends "key
// 65505 1".
void MutterSession::key_event(unsigned keysym, bool down) {
  send("key " + std::to_string(keysym) + " " + (down ? "1" : "0"));
}

void MutterSession::pointer_to(int x, int y) {
  send("move " + std::to_string(x) + " " + std::to_string(y));
}

// The button number is passed on unchanged, so turning it into a device code is left to the
// helper.
void MutterSession::button_event(int button, bool down) {
  send("button " + std::to_string(button) + " " + (down ? "1" : "0"));
}

}  // namespace e2e
