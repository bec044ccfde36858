#include "e2e/harness/x_input.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/subprocess.h"

namespace e2e {

namespace {
// Lets the client see separate events rather than one burst.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }
}  // namespace

unsigned XInput::keycode(const std::string& keysym) {
  const KeySym sym = XStringToKeysym(keysym.c_str());
  if (sym == NoSymbol) throw HarnessError("unknown keysym " + keysym);
  const KeyCode code = XKeysymToKeycode(x_.get(), sym);
  if (code == 0) throw HarnessError("no key for keysym " + keysym);
  return code;
}

void XInput::key_down(const std::string& keysym) {
  XTestFakeKeyEvent(x_.get(), keycode(keysym), True, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::key_up(const std::string& keysym) {
  XTestFakeKeyEvent(x_.get(), keycode(keysym), False, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::key(const std::string& keysym) {
  key_down(keysym);
  key_up(keysym);
}

void XInput::chord(const std::string& modifier, const std::string& keysym) {
  key_down(modifier);
  key(keysym);
  key_up(modifier);
}

void XInput::type(const std::string& text) {
  SubprocessOptions o;
  o.argv = {"xdotool", "type", "--delay", "40", "--", text};
  o.env = CurrentEnvironment();
  o.env["DISPLAY"] = DisplayString(x_.get());
  Subprocess xdotool(o);
  const auto status = xdotool.wait_exit(std::chrono::seconds(30));
  if (!status || !status->success()) throw HarnessError("xdotool could not type " + text);
  Pause();
}

void XInput::close_box(Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = x_.atom("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(x_.atom("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_.get(), window, False, NoEventMask, &e);
  x_.sync();
  Pause();
}

void XInput::move(int x, int y) {
  XTestFakeMotionEvent(x_.get(), DefaultScreen(x_.get()), x, y, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::button_down(int button) {
  XTestFakeButtonEvent(x_.get(), button, True, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::button_up(int button) {
  XTestFakeButtonEvent(x_.get(), button, False, CurrentTime);
  x_.sync();
  Pause();
}

void XInput::click(int x, int y, int button) {
  move(x, y);
  button_down(button);
  button_up(button);
}

void XInput::drag(int from_x, int from_y, int to_x, int to_y, int button, int steps) {
  move(from_x, from_y);
  button_down(button);
  for (int i = 1; i <= steps; ++i)
    move(from_x + (to_x - from_x) * i / steps, from_y + (to_y - from_y) * i / steps);
  button_up(button);
}

}  // namespace e2e
