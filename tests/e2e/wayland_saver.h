#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness/light.h"
#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/wayland_session.h"
#include "installed_program.h"

namespace e2e {

// The installed program on a private headless compositor, with its own home,
// settings and the compositor's runtime folder.
class WaylandSaver {
 public:
  explicit WaylandSaver(const WaylandSessionOptions& options);
  // On another compositor, whose clients find it by these variables.
  explicit WaylandSaver(std::map<std::string, std::string> session_variables);

  // The sway session; not there on another compositor.
  WaylandSession& session() { return *session_; }
  const std::filesystem::path& program_folder() const { return installed_.folder(); }
  const std::filesystem::path& executable() const { return installed_.executable(); }
  void set(const std::string& key, const std::string& value);
  std::string get(const std::string& key);

  // The variables a program of the session sees; `extra` last.
  std::map<std::string, std::string> variables(
      const std::map<std::string, std::string>& extra = {}) const;
  std::unique_ptr<Program> start(const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& extra = {});

  // Whether an output shows nothing but black: covered by the saver.
  bool covered(const std::string& output);
  bool all_covered();
  // Waits until every output is covered; false when the deadline passes.
  bool wait_covered(std::chrono::milliseconds timeout);

 private:
  std::unique_ptr<WaylandSession> session_;
  std::map<std::string, std::string> session_variables_;
  ProgramEnvironment environment_;
  InstalledProgram installed_;
};

// The levels the fade-in shows, in order: 0, 2, 5, 7, 10, ... 252, 255.
const std::vector<int>& FadeLevels();

// The saying drawn from its first level on, and the shots that showed each
// level: a saying fading in on a screen.
struct FadeWatch {
  std::map<int, RgbImage> shots;  // by the brightest value seen
  std::set<int> strays;           // brightest values that are no fade level
  void add(const RgbImage& shot);
  int highest() const { return shots.empty() ? 0 : shots.rbegin()->first; }
};

}  // namespace e2e
