#pragma once
#include <X11/Xlib.h>

#include <string>
#include <vector>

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
  // Types UTF-8 text key by key into whatever has the focus, one key press a
  // character, with no modifier held. A character that no key gives by
  // itself is first bound to a key the keyboard map leaves unused (or to a
  // vendor key), and stays bound: a client that takes in the changed map
  // late still reads that key as the character, never as a key of an older
  // map. Throws HarnessError when the map has no key left to bind.
  void type(const std::string& text);

  void move(int x, int y);
  // X button numbers: 1 left, 2 middle, 3 right.
  void button_down(int button);
  void button_up(int button);
  void click(int x, int y, int button = 1);
  // What a window manager sends when the user clicks a window's close box.
  void close_box(Window window);
  // Presses at `from`, moves in `steps` steps, releases at `to`.
  void drag(int from_x, int from_y, int to_x, int to_y, int button = 1, int steps = 10);

 private:
  unsigned keycode(const std::string& keysym);
  // A key for each character that gives it when pressed alone.
  std::vector<KeyCode> keys_giving(const std::u32string& characters);
  XConnection& x_;
};

}  // namespace e2e
