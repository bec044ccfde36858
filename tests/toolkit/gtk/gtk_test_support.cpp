/*
 * Gives the tests one shared X server, backends connected to it, and a loop that pumps events
 * until a condition holds. A window created with a RecordingHost leaves its paints and input in
 * two lists, which the test reads after pumping.
 */
#include "toolkit/gtk/gtk_test_support.h"

#include <sstream>
#include <thread>

#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/x11/gtk_backend.h"

namespace gtk_test {

bool WithWindowManager() { return SORAZUMI_TEST_WINDOW_MANAGER != 0; }

// Started at the first call and kept until the process ends, so every later caller gets the same
// server.
e2e::XServer& Server() {
  static e2e::XServer server(e2e::XServerOptions{
      .width = 1280, .height = 1024, .dpi = {}, .window_manager = WithWindowManager()});
  return server;
}

std::unique_ptr<toolkit::Backend> NewBackend() {
  return WithCommandLine(
      [](int& argc, char**& argv) { return toolkit::MakeGtkBackend(argc, argv); });
}

bool PumpUntil(toolkit::Backend& backend, const std::function<bool()>& done,
               std::chrono::milliseconds timeout) {
  // Each round pumps before it asks done(), and asks done() before it looks at the clock, so even
  // a zero timeout handles pending events once and a late success still counts.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    backend.pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void PumpFor(toolkit::Backend& backend, std::chrono::milliseconds how_long) {
  PumpUntil(
      backend, [] { return false; }, how_long);
}

std::string InputEvent::describe() const {
  // Indexed by kind, so the order must match InputEvent::Kind.
  static const char* kNames[] = {"key_down", "mouse_down", "mouse_up", "mouse_move", "close"};
  std::ostringstream s;
  s << kNames[kind] << "(" << code << ", shift " << shift << ", " << x << ", " << y << ")";
  return s.str();
}

// Only the clip is filled, so pixels outside it keep what they showed before.
void RecordingHost::paint(toolkit::Canvas& canvas, const toolkit::PixelRect& clip) {
  paints.push_back(clip);
  canvas.fill(clip, pixel);
}

void RecordingHost::key_down(int key_code, int shift) {
  events.push_back({InputEvent::kKeyDown, key_code, shift});
}
void RecordingHost::mouse_down(int button, int shift, double x, double y) {
  events.push_back({InputEvent::kMouseDown, button, shift, x, y});
}
void RecordingHost::mouse_up(int button, int shift, double x, double y) {
  events.push_back({InputEvent::kMouseUp, button, shift, x, y});
}
void RecordingHost::mouse_move(int buttons, int shift, double x, double y) {
  events.push_back({InputEvent::kMouseMove, buttons, shift, x, y});
}
void RecordingHost::close_requested() { events.push_back({InputEvent::kClose}); }

}  // namespace gtk_test
