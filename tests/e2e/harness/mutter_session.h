#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/desktop.h"
#include "e2e/harness/line_channel.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

// A private headless mutter (GNOME's compositor) with one virtual monitor
// and its X server, on a session bus of its own with PipeWire beside it:
// keys and pointer through its remote desktop service, pictures through a
// screen cast of the monitor. mutter and everything it started end with
// this. Throws HarnessError when it does not come up.
class MutterSession : public Desktop {
 public:
  MutterSession(int width, int height);
  ~MutterSession() override;

  std::map<std::string, std::string> client_variables() const override { return variables_; }
  std::vector<Rect> outputs() const override { return {{0, 0, width_, height_}}; }
  RgbImage screenshot(const Rect& output) override;
  std::string log() const override;
  void key_event(unsigned keysym, bool down) override;
  void pointer_to(int x, int y) override;
  void button_event(int button, bool down) override;

 private:
  void send(const std::string& command);

  int width_;
  int height_;
  TempDir dir_{"sorazumi-mutter"};
  std::map<std::string, std::string> variables_;
  std::string node_;  // the screen cast's PipeWire node
  std::unique_ptr<Subprocess> mutter_;
  std::unique_ptr<LineChannel> remote_;
};

}  // namespace e2e
