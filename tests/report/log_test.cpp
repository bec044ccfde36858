/*
 * Checks the text of a log line and when it reaches standard error. One table pairs levels and
 * messages with the exact line expected, both as built by LogLine and as written by Log. A second
 * table sets the debug variable to various values and looks at which levels still come out. A last
 * test changes the variable between two calls.
 */
#include "report/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/scoped_env.h"

namespace {

using report::Level;

// The debug switch for one test, put back after it.
class DebugSwitch : public testing_support::ScopedEnv {
 public:
  explicit DebugSwitch(const char* value) : ScopedEnv(report::kDebugVariable, value) {}
};

// Returns exactly what this one call wrote, or an empty string when the line was held back.
std::string Logged(Level level, const std::string& message) {
  testing::internal::CaptureStderr();
  report::Log(level, message);
  return testing::internal::GetCapturedStderr();
}

struct LineCase {
  const char* name;
  Level level;
  std::string message;
  std::string line;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LogLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LogLineTest, NamesTheProgramAndTheLevelBeforeTheMessage) {
  const LineCase& c = GetParam();
  EXPECT_EQ(report::LogLine(c.level, c.message), c.line);
  // The switch must be on, or the Debug row would be written as nothing and differ from its line.
  DebugSwitch on("1");
  EXPECT_EQ(Logged(c.level, c.message), c.line) << "written as it reads";
}

// The NulInside strings carry their lengths, since a plain literal would end at the NUL: 17
// characters of prefix, 3 of message and the newline make 21.
INSTANTIATE_TEST_SUITE_P(
    Levels, LogLineTest,
    testing::Values(LineCase{"Error", Level::kError, "the list position could not be reset: busy",
                             "sorazumi: error: the list position could not be reset: busy\n"},
                    LineCase{"Warning", Level::kWarning, "ignoring the stored fontsize: \"x\"",
                             "sorazumi: warning: ignoring the stored fontsize: \"x\"\n"},
                    LineCase{"Debug", Level::kDebug, "drawn", "sorazumi: debug: drawn\n"},
                    LineCase{"Empty", Level::kError, "", "sorazumi: error: \n"},
                    LineCase{"NotAscii", Level::kWarning, "データファイル「/tmp/x」",
                             "sorazumi: warning: データファイル「/tmp/x」\n"},
                    // A message is text, never a format: a per cent sign stays as it is.
                    LineCase{"PerCent", Level::kError, "100%s %d %n",
                             "sorazumi: error: 100%s %d %n\n"},
                    LineCase{"NulInside", Level::kError, std::string("a\0b", 3),
                             std::string("sorazumi: error: a\0b\n", 21)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  const char* value;  // nullptr: not set
  bool debug;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class DebugSwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(DebugSwitchTest, DebugLinesOnlyWhenAskedForAndTheOthersAlways) {
  const SwitchCase& c = GetParam();
  DebugSwitch set(c.value);
  EXPECT_EQ(report::DebugWanted(), c.debug);
  // Warnings and errors are checked under the same value, so a switch that silenced them too would
  // fail here.
  EXPECT_EQ(Logged(Level::kDebug, "step"), c.debug ? "sorazumi: debug: step\n" : "");
  EXPECT_EQ(Logged(Level::kWarning, "kept"), "sorazumi: warning: kept\n");
  EXPECT_EQ(Logged(Level::kError, "failed"), "sorazumi: error: failed\n");
}

// Only unset, empty and exactly "0" leave debug off; "00" turns it on, so the value is not read as
// a number.
INSTANTIATE_TEST_SUITE_P(
    Values, DebugSwitchTest,
    testing::Values(SwitchCase{"Unset", nullptr, false}, SwitchCase{"Empty", "", false},
                    SwitchCase{"Zero", "0", false}, SwitchCase{"One", "1", true},
                    SwitchCase{"Word", "yes", true}, SwitchCase{"ZeroThenMore", "00", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogTest, TheSwitchIsReadAtEachLine) {
  DebugSwitch off(nullptr);
  EXPECT_EQ(Logged(Level::kDebug, "before"), "");
  // Set in the same process after a first call, so a value remembered from that call would lose
  // the second line.
  setenv(report::kDebugVariable, "1", 1);
  EXPECT_EQ(Logged(Level::kDebug, "after"), "sorazumi: debug: after\n");
}

}  // namespace
