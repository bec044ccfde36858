// The installed saver run by Debian's xscreensaver daemon, as a new user sets
// it up: its only program, switched on and off with xscreensaver-command,
// showing the list beside it or the user's own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "installed_prefix.h"
#include "process_table.h"
#include "xscreensaver_daemon.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

std::string Pids(const std::vector<pid_t>& pids) {
  std::string s;
  for (pid_t p : pids) s += std::to_string(p) + " ";
  return s.empty() ? "(none)" : s;
}

class XScreenSaverTest : public ::testing::Test {
 protected:
  ~XScreenSaverTest() override {
    // A saver the daemon failed to end must not outlive the test.
    for (pid_t pid : ProcessesRunning(program_)) kill(pid, SIGKILL);
  }

  InstalledPrefix installed_;
  std::filesystem::path program_ = installed_.program_folder() / "sorazumi";
  XServer server_{{.width = 640, .height = 480}};
  XObserver observer_{server_.display_name()};
};

TEST_F(XScreenSaverTest, ActivateFadesTheSayingInAndDeactivateEndsTheSaverWithinASecond) {
  // The line the README gives: the installed link by its full path.
  XScreenSaverDaemon daemon(server_, installed_.link().string() + " -root");
  EXPECT_TRUE(ProcessesRunning(program_).empty()) << "no saver before the screen blanks";

  daemon.command("-activate");
  std::vector<pid_t> savers;
  ASSERT_TRUE(WaitUntil([&] { return !(savers = ProcessesRunning(program_)).empty(); }, seconds(20),
                        milliseconds(50)))
      << daemon.log();
  EXPECT_EQ(savers.size(), 1u) << Pids(savers);
  const pid_t saver = savers.front();

  // The first saying comes 3 s after the start and fades in from black.
  int first = 0;
  ASSERT_TRUE(WaitUntil([&] { return (first = LightOf(observer_.screenshot()).brightest) > 16; },
                        seconds(30), milliseconds(100)))
      << daemon.log();
  RgbImage shot;
  EXPECT_TRUE(
      WaitUntil([&] { return LightOf(shot = observer_.screenshot()).brightest > first + 16; },
                seconds(15), milliseconds(100)))
      << "the ink does not brighten: " << first << "\n"
      << daemon.log();
  SaveArtifact(shot, "xscreensaver_fading_in");
  ASSERT_TRUE(ProcessAlive(saver)) << daemon.log();

  const auto asked = Clock::now();
  daemon.command("-deactivate");
  const bool ended = WaitUntil([&] { return !ProcessAlive(saver); }, seconds(1), milliseconds(5));
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - asked);
  EXPECT_TRUE(ended) << "still running " << took.count() << " ms after -deactivate\n"
                     << daemon.log();
  EXPECT_LE(took, seconds(1));
}

TEST_F(XScreenSaverTest, TheSaverShowsTheListOfTheUserTheDaemonRunsAs) {
  XScreenSaverDaemon daemon(server_, installed_.link().string() + " -root");
  // With no list beside the program, a saying can only come from the user's.
  std::filesystem::remove(installed_.word_list());
  const std::filesystem::path list = daemon.home() / ".local" / "share" / "ZUV" / "Sorazumi";
  std::filesystem::create_directories(list.parent_path());
  testing_support::WriteBytes(list, "1\r\n\"\x89\x4A\"\r\n");  // 雨, in code page 932

  daemon.command("-activate");
  const auto brightest = [&] { return LightOf(observer_.screenshot()).brightest; };
  // Blanked first: what lit the screen before is not the saying.
  ASSERT_TRUE(WaitUntil([&] { return brightest() <= 16; }, seconds(20), milliseconds(50)))
      << daemon.log();
  EXPECT_TRUE(WaitUntil([&] { return brightest() > 16; }, seconds(30), milliseconds(100)))
      << daemon.log();
}

}  // namespace
}  // namespace e2e
