// What the program says when it cannot reach its X display, or loses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "e2e_fixture.h"
#include "installed_program.h"

namespace e2e {
namespace {

// A display number no test server takes: they count up from 0.
constexpr char kNoServer[] = ":9473";

// One way of failing to open a display; `says` need only occur somewhere in the program's output.
struct OpenCase {
  const char* name;
  const char* display;  // null: DISPLAY unset
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class DisplayOpenFailureTest : public ::testing::TestWithParam<OpenCase> {};

// Each case runs twice, once with /s and once with /c, so the saver and the dialog must give the
// same message and status.
TEST_P(DisplayOpenFailureTest, SaysWhatHappenedAndEndsWithStatusOne) {
  const OpenCase& c = GetParam();
  // `kNoServer + 1` skips the colon, so the path is /tmp/.X11-unix/X9473. A socket there could
  // mean a server that answers, and the NoServerThere case would then prove nothing.
  ASSERT_FALSE(std::filesystem::exists(std::string("/tmp/.X11-unix/X") + (kNoServer + 1)));
  InstalledProgram installed;
  ProgramEnvironment environment;
  XServer unused;  // gives the environment a display, replaced below
  auto env = environment.variables(unused);
  if (c.display)
    env["DISPLAY"] = c.display;
  else
    env.erase("DISPLAY");
  for (const char* argument : {"/s", "/c"}) {
    Program program(installed.executable(), {argument}, installed.folder(), env);
    EXPECT_TRUE(ExitsWith(program, 1, kDeadline)) << argument;
    EXPECT_NE(program.output().find(c.says), std::string::npos)
        << argument << ": \"" << c.says << "\" in:\n"
        << program.output();
    EXPECT_EQ(program.output().find("is DISPLAY set?"), std::string::npos) << program.output();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayOpenFailureTest,
    ::testing::Values(OpenCase{"Unset", nullptr, "cannot open an X display: DISPLAY is not set"},
                      OpenCase{"NoServerThere", kNoServer,
                               "cannot open the X display \":9473\": no X server answers there"},
                      OpenCase{"NoDisplayName", "nonsense",
                               "\"nonsense\": that is no display's name"}),
    [](const auto& info) { return std::string(info.param.name); });

// The server ends under a running saver or dialog.
class LostDisplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LostDisplayTest, EndsWithStatusOneAndALineThatSaysSo) {
  InstalledProgram installed;
  ProgramEnvironment environment;
  // Held by pointer so that the test can end the server while the program still runs.
  auto server = std::make_unique<XServer>(XServerOptions{.width = 800, .height = 600});
  // A copy of the name, still needed for the expected message once the server is gone.
  const std::string display = server->display_name();
  Program program(installed.executable(), {GetParam()}, installed.folder(),
                  environment.variables(*server));
  {
    // The block closes the observer before the server ends: by default Xlib exits a process whose
    // connection breaks, which here would be the test itself.
    XObserver observer(display);
    const char* title = std::string(GetParam()) == "/s" ? "Sorazumi" : "設定";
    // A window on show proves the display was opened, so what follows is a loss and not a failed
    // opening.
    ASSERT_TRUE(observer.wait_viewable(title, kDeadline)) << program.output();
  }
  server.reset();
  EXPECT_TRUE(ExitsWith(program, 1, kDeadline));
  // The match stops at the colon, leaving the reason after it open.
  EXPECT_NE(program.output().find("sorazumi: error: lost the X display " + display + ":"),
            std::string::npos)
      << program.output();
}

INSTANTIATE_TEST_SUITE_P(Switches, LostDisplayTest, ::testing::Values("/s", "/c"),
                         [](const auto& info) {
                           // GoogleTest allows no slash in a test's name, so the switches get
                           // words.
                           return std::string(info.param) == "/s" ? "Saver" : "Dialog";
                         });

}  // namespace
}  // namespace e2e
