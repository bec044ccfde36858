#include "e2e/harness/desktop.h"

namespace e2e {

void Desktop::key(unsigned keysym) {
  key_event(keysym, true);
  key_event(keysym, false);
}

void Desktop::type(const std::string& text) {
  for (char c : text) key(static_cast<unsigned char>(c));
}

// A hand comes to the point before it presses: a wlroots compositor gives a
// window that mapped under a resting pointer no pointer events until it moves.
void Desktop::click(int x, int y) {
  const int from = x > 40 ? x - 40 : x + 40;
  for (int i = 0; i <= 4; ++i) pointer_to(from + (x - from) * i / 4, y);
  button_event(1, true);
  button_event(1, false);
}

void Desktop::drag(int x1, int y1, int x2, int y2, int button) {
  pointer_to(x1 > 8 ? x1 - 8 : x1 + 8, y1);
  pointer_to(x1, y1);
  button_event(button, true);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i)
    pointer_to(x1 + (x2 - x1) * i / kSteps, y1 + (y2 - y1) * i / kSteps);
  button_event(button, false);
}

}  // namespace e2e
