#pragma once
#include <X11/Xlib.h>

#include <string>

#include "e2e/harness/x_connection.h"

namespace e2e {

// Keyboard and mouse as a person would use them, through XTest.
class XInput {
 public:
  explicit XInput(XConnection& x) : x_(x) {}

  // A key by its keysym name ("Return", "a", "F1", "Shift_L").
  void key_down(const std::string& keysym);
  void key_up(const std::string& keysym);
  void key(const std::string& keysym);  // press and release
  // Keys held together, pressed in order and released in reverse ("Control_L", "q").
  void chord(const std::string& modifier, const std::string& keysym);

  void move(int x, int y);
  // X button numbers: 1 left, 2 middle, 3 right.
  void button_down(int button);
  void button_up(int button);
  void click(int x, int y, int button = 1);
  // Presses at `from`, moves in `steps` steps, releases at `to`.
  void drag(int from_x, int from_y, int to_x, int to_y, int button = 1, int steps = 10);

 private:
  unsigned keycode(const std::string& keysym);
  XConnection& x_;
};

}  // namespace e2e
