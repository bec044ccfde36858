/*
 * Turns a screen-saver host's arguments into the window to draw in. HostStartOf scans from left to
 * right, and the first host switch it meets decides. ParseWindowId reads the id with DigitValue
 * and only returns nullopt for a bad one; HostStartOf turns that into a HostStartError that quotes
 * the text.
 */
#include "startup/host_start.h"

#include <cstdint>

namespace sorazumi {

namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  // The letter a gives 10, which is accepted in base 16 and refused in base 10.
  return v < base ? v : -1;
}

}  // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  int base = 10;
  std::size_t i = 0;
  // A bare 0x is too short for this branch, so it is read as decimal and refused at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= text.size()) return std::nullopt;
  // X ids are 32-bit values; anything longer is a typing error, not a window.
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the 64-bit sum cannot wrap, however long the text.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<unsigned long>(value);
}

std::optional<HostTarget> HostStartOf(const std::vector<std::string>& arguments,
                                      const char* saver_window_env) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "-root" || a == "--root") {
      // An empty variable names no window: the host left it unset in effect.
      if (!saver_window_env || *saver_window_env == '\0') return HostTarget{};
      const auto id = ParseWindowId(saver_window_env);
      if (!id)
        throw HostStartError(std::string("XSCREENSAVER_WINDOW is not a window id: ") +
                             saver_window_env);
      return HostTarget{id};
    }
    if (a == "-window-id" || a == "--window-id") {
      if (i + 1 >= arguments.size()) throw HostStartError(a + " needs a window id");
      const std::string& text = arguments[i + 1];
      const auto id = ParseWindowId(text);
      if (!id) throw HostStartError("not a window id: " + text);
      return HostTarget{id};
    }
  }
  return std::nullopt;
}

}  // namespace sorazumi
