#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/rect.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

class XServer;

// One accessible object as a screen reader sees it.
struct AccessibleNode {
  std::string role;  // AT-SPI role name: "label", "push button", ...
  std::string name;
  std::string text;                 // its Text interface's content, if it has one
  std::vector<std::string> states;  // "focused", "checked", "selected", "showing", ...
  Rect extents;                     // on the screen
  int depth = 0;                    // below the window
  std::optional<double> value;      // its Value interface's current value, if it has one
  bool has(const std::string& state) const {
    for (const auto& s : states)
      if (s == state) return true;
    return false;
  }
};

// A private session bus with the AT-SPI bus launcher on it, so that GTK
// programs started with environment() export their widgets, and a reader
// (python3 with GObject introspection for Atspi) that lists them.
class AccessibilityBus {
 public:
  // Whether python3 with gi and Atspi 2.0, dbus-daemon and at-spi-bus-launcher
  // are all installed.
  static bool Available();

  explicit AccessibilityBus(const XServer& server);
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;
  ~AccessibilityBus();

  // DBUS_SESSION_BUS_ADDRESS for programs under test and for the reader.
  std::map<std::string, std::string> environment() const;

  // The accessible tree of the top-level window with this title, flattened;
  // nullopt when no such window is exported (yet).
  std::optional<std::vector<AccessibleNode>> window_nodes(const std::string& title) const;

  // Changes the selection of the list named `list` in that window as a screen
  // reader does, through its Selection interface: "select" or "deselect" the
  // child named `row`, "clear", or "all"; or "focus" gives that child the
  // focus. The interface's answer; nullopt when the window, the list or the
  // row is not there.
  std::optional<bool> change_selection(const std::string& title, const std::string& list,
                                       const std::string& verb, const std::string& row = {}) const;

 private:
  TempDir dir_{"sorazumi-a11y"};
  std::string display_;
  std::string address_;
  std::string python_;  // the interpreter that can load Atspi
  std::unique_ptr<Subprocess> bus_;
  std::unique_ptr<Subprocess> launcher_;
};

}  // namespace e2e
