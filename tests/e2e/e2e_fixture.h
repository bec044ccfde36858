#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/held_clock.h"
#include "e2e/harness/map_watcher.h"
#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "installed_program.h"

namespace e2e {

// A fresh X server, an installed copy of the program, empty home and settings
// folders, and eyes on every window mapped from the start.
class ProgramTest {
 public:
  explicit ProgramTest(const XServerOptions& screen = {},
                       InstalledProgram::WordList list = InstalledProgram::WordList::kSample);

  // Starts the installed program with these arguments; with `clock`, its
  // monotonic clock stands still while that is held.
  std::unique_ptr<Program> start(const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& extra_env = {},
                                 const HeldClock* clock = nullptr);

  XServer& server() { return *server_; }
  XObserver& observer() { return *observer_; }
  XInput& input() { return *input_; }
  MapWatcher& watcher() { return *watcher_; }
  ProgramEnvironment& environment() { return environment_; }
  // The folder the program is installed in, where it reads its word list.
  const std::filesystem::path& program_folder() const { return installed_.folder(); }

  // Distinct windows ever mapped with this title.
  std::size_t windows_mapped(const std::string& title) const;
  // Every title of every window ever mapped, for failure messages.
  std::string mapped_titles() const;

 private:
  std::unique_ptr<XServer> server_;
  ProgramEnvironment environment_;
  InstalledProgram installed_;
  std::unique_ptr<XObserver> observer_;
  std::unique_ptr<XInput> input_;
  std::unique_ptr<MapWatcher> watcher_;
};

// Exit status, or what the program printed when it is still running.
::testing::AssertionResult ExitsWith(Program& program, int code, std::chrono::milliseconds within);

}  // namespace e2e
