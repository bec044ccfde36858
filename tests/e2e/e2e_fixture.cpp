/*
 * Sets up an X server with its observer, input and window watcher, starts the installed program on
 * it, and turns what the watcher and the program report into test results and messages.
 */
#include "e2e_fixture.h"

#include <algorithm>
#include <set>

namespace e2e {

// The server comes first because the others connect by its display name; the input shares the
// observer's connection.
ProgramTest::ProgramTest(const XServerOptions& screen, InstalledProgram::WordList list)
    : server_(std::make_unique<XServer>(screen)), installed_(list) {
  observer_ = std::make_unique<XObserver>(server_->display_name());
  input_ = std::make_unique<XInput>(observer_->connection());
  watcher_ = std::make_unique<MapWatcher>(server_->display_name());
}

std::unique_ptr<Program> ProgramTest::start(const std::vector<std::string>& args,
                                            const std::map<std::string, std::string>& extra_env,
                                            const HeldClock* clock) {
  auto env = environment_.variables(*server_, extra_env);
  // Applied last, so the clock's variables replace equal names from extra_env; a null clock adds
  // nothing.
  if (clock)
    for (const auto& [k, v] : clock->environment(env)) env[k] = v;
  return std::make_unique<Program>(installed_.executable(), args, installed_.folder(), env);
}

// A window mapped twice under the title counts once. Only records received so far are seen, so
// catch the watcher up before expecting zero.
std::size_t ProgramTest::windows_mapped(const std::string& title) const {
  std::set<Window> windows;
  for (const MapRecord& r : watcher_->records())
    if (std::find(r.titles.begin(), r.titles.end(), title) != r.titles.end())
      windows.insert(r.window);
  return windows.size();
}

std::string ProgramTest::mapped_titles() const {
  std::string s;
  for (const MapRecord& r : watcher_->records()) {
    s += "[";
    for (const auto& t : r.titles) s += "\"" + t + "\" ";
    s += "] ";
  }
  return s.empty() ? "(none)" : s;
}

::testing::AssertionResult ExitsWith(Program& program, int code, std::chrono::milliseconds within) {
  const auto status = program.wait_exit(within);
  if (!status)
    return ::testing::AssertionFailure()
           << "still running after " << within.count() << " ms; output:\n"
           << program.output();
  // Both are needed: a program that did not exit normally fails whatever its code holds.
  if (status->exited && status->code == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ended with " << status->describe() << "; output:\n"
                                       << program.output();
}

}  // namespace e2e
