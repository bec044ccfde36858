#pragma once
#include <map>
#include <string>
#include <vector>

#include "e2e/harness/rect.h"
#include "e2e/harness/rgb_image.h"

namespace e2e {

// A private headless desktop compositor as a person meets it: where its
// clients find it, its outputs, what each shows, and a keyboard and pointer.
// Positions are in the layout's pixels.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // WAYLAND_DISPLAY, XDG_RUNTIME_DIR, the session bus, and DISPLAY (with
  // XAUTHORITY) where it runs an X server.
  virtual std::map<std::string, std::string> client_variables() const = 0;
  // The outputs as the layout places them, the one at its origin first.
  virtual std::vector<Rect> outputs() const = 0;
  // What one of them shows now; throws HarnessError when it cannot tell.
  virtual RgbImage screenshot(const Rect& output) = 0;
  // The compositor's own log so far, for failure messages.
  virtual std::string log() const = 0;

  // Each returns once the compositor has taken the event in.
  virtual void key_event(unsigned keysym, bool down) = 0;
  virtual void pointer_to(int x, int y) = 0;
  // 1 left, 2 middle, 3 right.
  virtual void button_event(int button, bool down) = 0;

  // A press and release of an X keysym (0xff1b Escape, 'a'...).
  void key(unsigned keysym);
  // Printable ASCII, a key each.
  void type(const std::string& text);
  void click(int x, int y);
  // A move with a button held from one point to another.
  void drag(int x1, int y1, int x2, int y2, int button);
};

}  // namespace e2e
