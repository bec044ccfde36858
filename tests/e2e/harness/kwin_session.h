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

struct KwinSessionOptions {
  int width = 1920;  // of each output
  int height = 1080;
  int outputs = 1;        // side by side, the first at the origin
  bool xwayland = false;  // an X server for X clients
};

// A private KWin on virtual outputs, on a session bus of its own: a copy of
// its program (the installed one carries file capabilities that a container
// refuses), input through its fake-input protocol and pictures through its
// screenshot service, both allowed without asking. KWin and everything it
// started end with this. Throws HarnessError when it does not come up.
class KwinSession : public Desktop {
 public:
  explicit KwinSession(const KwinSessionOptions& options = {});
  ~KwinSession() override;

  std::map<std::string, std::string> client_variables() const override { return variables_; }
  std::vector<Rect> outputs() const override;
  RgbImage screenshot(const Rect& output) override;
  std::string log() const override;
  void key_event(unsigned keysym, bool down) override;
  void pointer_to(int x, int y) override;
  void button_event(int button, bool down) override;

 private:
  void send(const std::string& command);

  KwinSessionOptions options_;
  TempDir dir_{"sorazumi-kwin"};
  std::map<std::string, std::string> variables_;
  std::unique_ptr<Subprocess> kwin_;
  std::unique_ptr<LineChannel> input_;
};

}  // namespace e2e
