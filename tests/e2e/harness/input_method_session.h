#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "e2e/harness/rect.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

class XServer;

struct InputMethodOptions {
  // Anthy commits a composition that the focus leaves, as Mozc does, rather
  // than dropping it (its own default).
  bool commit_on_focus_out = false;
};

// A Japanese input method as a user runs one: ibus-daemon on a private
// session bus (dbus-launch) with the Anthy engine chosen (`ibus engine
// anthy`), and a stand-in for its panel that tells what the input method is
// shown: the focused input context and its caret, Anthy's input mode and
// whether candidates are up. Programs started with environment() type
// through it. Everything it starts ends with it, and with the test process;
// the bus goes at the latest with the X server.
class InputMethodSession {
 public:
  // Whether ibus-daemon, its GTK module, the Anthy engine, dbus-launch and a
  // python3 with GObject introspection for IBus are all installed.
  static bool Available();

  explicit InputMethodSession(const XServer& server, InputMethodOptions options = {});
  InputMethodSession(const InputMethodSession&) = delete;
  InputMethodSession& operator=(const InputMethodSession&) = delete;
  ~InputMethodSession();

  // GTK_IM_MODULE, IBUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS for programs
  // under test.
  std::map<std::string, std::string> environment() const;

  // Where the focused input context says its caret is, in root
  // coordinates; nullopt while no context that told it has the focus.
  std::optional<Rect> caret() const;
  // Anthy's input mode as its symbol: "あ" for hiragana, "_A" for Latin.
  std::string input_mode() const;
  bool candidates_shown() const;
  // What the panel heard and what the daemon said, for failure messages.
  std::string log() const;

 private:
  struct Heard {
    std::string focused;
    std::map<std::string, Rect> carets;
    std::string input_mode;
    bool candidates = false;
  };
  Heard heard() const;
  std::map<std::string, std::string> daemon_environment() const;
  std::string run_ibus(const std::vector<std::string>& args) const;
  void start_bus();
  void stop_bus();

  TempDir dir_{"sorazumi-ime"};
  std::string display_;
  std::string python_;  // the interpreter that can load IBus
  std::string bus_address_;
  pid_t bus_pid_ = -1;                    // dbus-launch's daemon, which is no child of ours
  std::unique_ptr<Subprocess> launcher_;  // dbus-launch's watcher of the X server stays in it
  std::unique_ptr<Subprocess> daemon_;    // ibus-daemon and the engines it starts
  std::string ibus_address_;
  std::unique_ptr<Subprocess> panel_;
};

}  // namespace e2e
