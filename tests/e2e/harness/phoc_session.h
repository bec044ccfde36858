#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/desktop.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

class VncInput;

// A private headless phoc (the phone shell's compositor, wlroots' own) with
// outputs side by side and its X server: a pointer and keyboard through
// wayvnc on the output at the origin, pictures through grim. phoc and
// everything it started end with this. Throws HarnessError when it does not
// come up.
class PhocSession : public Desktop {
 public:
  // Outputs of these sizes, left to right from the origin; without input,
  // the input calls throw HarnessError (phoc 0.25 ends by a fault when a
  // layer-shell surface takes wayvnc's devices).
  PhocSession(const std::vector<std::pair<int, int>>& sizes, bool with_input);
  ~PhocSession() override;

  std::map<std::string, std::string> client_variables() const override { return variables_; }
  std::vector<Rect> outputs() const override { return outputs_; }
  RgbImage screenshot(const Rect& output) override;
  std::string log() const override;
  void key_event(unsigned keysym, bool down) override;
  void pointer_to(int x, int y) override;
  void button_event(int button, bool down) override;

 private:
  VncInput& input();

  TempDir dir_{"sorazumi-phoc"};
  std::vector<Rect> outputs_;
  std::map<std::string, std::string> variables_;
  int buttons_ = 0;  // held now
  int last_x_ = 0;
  int last_y_ = 0;
  std::unique_ptr<Subprocess> phoc_;
  std::unique_ptr<VncInput> input_;
};

}  // namespace e2e
