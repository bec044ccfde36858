#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/desktop.h"
#include "e2e/harness/rgb_image.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

class VncInput;
class WaylandSession;

struct WestonSessionOptions {
  int width = 800;
  int height = 600;
  // Its default session: an X server for X clients, DISPLAY set.
  bool xwayland = false;
  // Its output a full-screen window of a headless sway, whose pointer and
  // keyboard (wayvnc's) are then weston's; else it has no input devices.
  bool with_input = false;
};

// A private weston (software rendering, one output): a compositor that
// offers no layer shell. weston, its shell's clients and everything started
// end with this, also when a test fails. Up, it shows its shell's background
// and panel. Throws HarnessError when it does not come up.
class WestonSession : public Desktop {
 public:
  WestonSession(int width, int height);
  explicit WestonSession(const WestonSessionOptions& options);
  ~WestonSession() override;
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;

  // Where clients find it: XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and DISPLAY
  // with its X server.
  std::map<std::string, std::string> client_variables() const override;
  std::vector<Rect> outputs() const override { return {{0, 0, width_, height_}}; }
  // The output as the compositor shows it; throws HarnessError when it
  // cannot take one.
  RgbImage screenshot() const;
  RgbImage screenshot(const Rect& output) override;
  // The compositor's own log so far, for failure messages.
  std::string log() const override;
  // Only with input; else they throw HarnessError.
  void key_event(unsigned keysym, bool down) override;
  void pointer_to(int x, int y) override;
  void button_event(int button, bool down) override;

 private:
  VncInput& input();

  int width_;
  int height_;
  std::string x_display_;
  int buttons_ = 0;  // held now
  int last_x_ = 0;
  int last_y_ = 0;
  std::unique_ptr<WaylandSession> outer_;
  std::unique_ptr<VncInput> input_;
  TempDir dir_{"sorazumi-weston"};
  std::filesystem::path runtime_dir_;
  std::string socket_{"wayland-sorazumi"};
  std::unique_ptr<Subprocess> weston_;
};

}  // namespace e2e
