#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/rgb_image.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

// A private headless weston (software rendering, one output, no input
// devices): a compositor that offers no layer shell and, here, no X server.
// weston, its shell's clients and everything started end with this, also
// when a test fails. Up, it shows its shell's background and panel. Throws
// HarnessError when it does not come up.
class WestonSession {
 public:
  WestonSession(int width, int height);
  WestonSession(const WestonSession&) = delete;
  WestonSession& operator=(const WestonSession&) = delete;
  ~WestonSession();

  // Where clients find it: XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
  std::map<std::string, std::string> client_variables() const;
  // The output as the compositor shows it; throws HarnessError when it
  // cannot take one.
  RgbImage screenshot() const;
  // The compositor's own log so far, for failure messages.
  std::string log() const;

 private:
  TempDir dir_{"sorazumi-weston"};
  std::filesystem::path runtime_dir_;
  std::string socket_{"wayland-sorazumi"};
  std::unique_ptr<Subprocess> weston_;
};

}  // namespace e2e
