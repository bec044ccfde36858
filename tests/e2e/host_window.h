#pragma once
#include <X11/Xlib.h>

#include <string>

#include "e2e/harness/rect.h"
#include "e2e/harness/x_connection.h"

namespace e2e {

// A window of the test's own, mapped at `rect`, as a screen-saver host makes
// one for the saver to draw into. Destroyed with this unless destroyed before.
class HostWindow {
 public:
  HostWindow(const std::string& display_name, Rect rect, unsigned long background);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();

  Window id() const { return window_; }
  // The id as a host writes it, 0x and hexadecimal digits.
  std::string id_text() const;
  const Rect& rect() const { return rect_; }
  void resize(int width, int height);
  // Unmapped and mapped again: the server clears it to its background, and
  // whoever draws there is told to paint it anew.
  void remap();
  void destroy();
  // Whether a client other than the test listens for its structure events:
  // the saver has taken the window.
  bool taken_by_another_client();

 private:
  XConnection x_;
  Rect rect_;
  Window window_ = 0;
};

}  // namespace e2e
