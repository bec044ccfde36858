#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/wait.h"
#include "e2e/harness/x_server.h"
#include "toolkit/backend.h"

namespace gtk_test {

// The test process's X server (1280x1024, never the caller's DISPLAY). GTK
// connects once per process, and GDK does not notice a window manager that
// arrives later, so the test binary is built twice: without one and with
// openbox running from the start (SORAZUMI_TEST_WINDOW_MANAGER).
e2e::XServer& Server();
bool WithWindowManager();

// A fresh backend on that server (GTK itself starts only once).
std::unique_ptr<toolkit::Backend> NewBackend();

// Calls `make` with a command line that names the test's X server, as the
// backends take their display.
template <typename Make>
auto WithCommandLine(Make make) {
  std::string program = "gtk_backend_test";
  std::string option = "--display";
  std::string display = Server().display_name();
  char* args[] = {program.data(), option.data(), display.data(), nullptr};
  int argc = 3;
  char** argv = args;
  return make(argc, argv);
}

// Pumps until `done` holds or the timeout passes; returns done().
bool PumpUntil(toolkit::Backend& backend, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = e2e::kDeadline);
void PumpFor(toolkit::Backend& backend, std::chrono::milliseconds how_long);

struct InputEvent {
  enum Kind { kKeyDown, kMouseDown, kMouseUp, kMouseMove, kClose } kind;
  int code = 0;  // key code, button, or buttons held
  int shift = 0;
  double x = 0, y = 0;
  std::string describe() const;
};

// A window host that paints a flat colour and writes down what it is told.
class RecordingHost : public toolkit::WindowHost {
 public:
  void paint(toolkit::Canvas& canvas, const toolkit::PixelRect& clip) override;
  void key_down(int key_code, int shift) override;
  void mouse_down(int button, int shift, double x, double y) override;
  void mouse_up(int button, int shift, double x, double y) override;
  void mouse_move(int buttons, int shift, double x, double y) override;
  void close_requested() override;

  std::vector<toolkit::PixelRect> paints;
  std::vector<InputEvent> events;
  std::uint32_t pixel = 0x3366CC;  // 0x00RRGGBB
};

}  // namespace gtk_test
