#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorazumi {

// A screen-saver host's start whose window cannot be told from its arguments.
class HostStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a screen-saver host wants the saver drawn.
struct HostTarget {
  // The X window id; nullopt for the root window.
  std::optional<unsigned long> window;
  bool operator==(const HostTarget&) const = default;
};

// The host's start in the arguments after the program's name: -root or
// --root draw into the window in `saver_window_env` (the text of
// $XSCREENSAVER_WINDOW, null when unset), or the root window without one;
// -window-id ID or --window-id ID draw into window ID. nullopt when no
// argument asks for a host's window. Throws HostStartError for a missing id
// or an id that is not a number.
std::optional<HostTarget> HostStartOf(const std::vector<std::string>& arguments,
                                      const char* saver_window_env);

// An X window id as hosts write it: decimal, or hexadecimal after 0x.
// nullopt for anything else, a sign or blank included, or a value beyond 32 bits.
std::optional<unsigned long> ParseWindowId(const std::string& text);

}  // namespace sorazumi
