#pragma once
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/rect.h"
#include "e2e/harness/rgb_image.h"
#include "e2e/harness/x_connection.h"

namespace e2e {

// The pointer's image as XFixes reports it.
struct CursorPixels {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<std::uint32_t> argb;
  // No pixel with any alpha: nothing shows.
  bool invisible() const;
};

// The titles of a window, UTF-8: _NET_WM_NAME, then WM_NAME in whatever
// encoding it has.
std::vector<std::string> WindowTitles(Display* display, Window window);

// Looks at the X server the way a person would: windows, titles, geometry,
// state, focus, the pointer's image, pixels.
class XObserver {
 public:
  explicit XObserver(const std::string& display_name);

  XConnection& connection() { return x_; }
  Display* display() const { return x_.get(); }

  // Client windows (mapped or not) whose _NET_WM_NAME or WM_NAME is exactly
  // `title`: root children, or the windows with WM_STATE inside WM frames.
  std::vector<Window> find_windows(const std::string& title);
  // Those of them that are viewable.
  std::vector<Window> find_viewable(const std::string& title);
  // Waits until at least one viewable window has the title; returns the first.
  std::optional<Window> wait_viewable(const std::string& title, std::chrono::milliseconds timeout);

  // The titles of a window, UTF-8.
  std::vector<std::string> titles(Window window);
  // The client area in root coordinates.
  Rect geometry(Window window);
  bool viewable(Window window);
  std::vector<std::string> net_wm_state(Window window);
  // An ATOM[] property of a window as atom names (_NET_WM_ALLOWED_ACTIONS).
  std::vector<std::string> atom_names(Window window, const char* property);
  // What a window lets its window manager do (_MOTIF_WM_HINTS functions:
  // 0x2 resize, 0x4 move, 0x8 minimise, 0x10 maximise, 0x20 close), if it says.
  std::optional<unsigned long> motif_functions(Window window);
  bool has_state(Window window, const std::string& atom) {
    for (const auto& s : net_wm_state(window))
      if (s == atom) return true;
    return false;
  }
  // Whether the keyboard focus is on the window or inside it.
  bool has_focus(Window window);
  // Waits until the window's client has handled every event sent to it
  // before this call (input included): its toolkit answers a window
  // manager's ping (_NET_WM_PING) only after those. False when no answer
  // comes within the timeout: the client is gone, hangs, or ended meanwhile.
  bool caught_up(Window window, std::chrono::milliseconds timeout);
  bool window_manager_running();

  // The pointer's image now.
  CursorPixels cursor_image();
  // Moves the pointer there (XTest) and reads the cursor image the server
  // shows there now.
  CursorPixels cursor_at(int x, int y);
  // The window tree below the root (ids, geometry, map state, titles), for
  // failure messages.
  std::string describe();

  // Pixels of the root window inside `area` (the whole screen when empty).
  RgbImage screenshot(Rect area = {});

 private:
  XConnection x_;
};

}  // namespace e2e
