/*
 * Checks when a timer ticks, using the headless backend's own clock, which the tests move forward
 * with advance(). Each tick records the clock's time, so the expected lists are exact times rather
 * than counts. The tests cover enabling, disabling, changing the interval and ending the program
 * from within a tick.
 */
#include "toolkit/controls/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

class TimerForm : public Form {
 public:
  explicit TimerForm(Runtime& rt) : Form(rt, {.Caption = "timers"}) {}
  // ticks and on_tick are declared before the timer whose callback uses them, so they are built
  // first and outlive it.
  std::vector<std::uint64_t> ticks;
  std::function<void()> on_tick;
  Timer timer{*this, "timer", {.Interval = 100, .Enabled = false}, [this] {
                // Recorded before on_tick runs, so a tick that ends the program still appears in
                // the list.
                ticks.push_back(clock());
                if (on_tick) on_tick();
              }};
  // The cast is unchecked and holds because TimerTest builds the runtime on a HeadlessBackend.
  std::uint64_t clock() const { return static_cast<HeadlessBackend&>(runtime().backend()).now(); }
};

class TimerTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  TimerForm form{runtime};
};

TEST_F(TimerTest, TicksEveryIntervalWhileEnabled) {
  form.timer.Enabled(true);
  backend.advance(350);
  EXPECT_EQ(form.ticks, (std::vector<std::uint64_t>{100, 200, 300}));
  form.timer.Enabled(false);
  backend.advance(1000);
  EXPECT_EQ(form.ticks.size(), 3u);
}

// The tick due at 200 is dropped with the old interval. The clock stops at exactly 250, so a tick
// due at the end of an advance still runs.
TEST_F(TimerTest, EnablingStartsANewInterval) {
  form.timer.Enabled(true);
  backend.advance(150);
  form.timer.Enabled(false);
  form.timer.Enabled(true);  // 150 + 100, not 200
  backend.advance(100);
  EXPECT_EQ(form.ticks, (std::vector<std::uint64_t>{100, 250}));
}

TEST_F(TimerTest, EnablingAnEnabledTimerKeepsItsRhythm) {
  form.timer.Enabled(true);
  backend.advance(150);
  form.timer.Enabled(true);
  backend.advance(50);
  EXPECT_EQ(form.ticks, (std::vector<std::uint64_t>{100, 200}));
}

// The new interval counts from the moment it is set: 50 + 30 = 80, then 110.
TEST_F(TimerTest, ANewIntervalRestartsARunningTimer) {
  form.timer.Enabled(true);
  backend.advance(50);
  form.timer.Interval(30);
  backend.advance(70);
  EXPECT_EQ(form.ticks, (std::vector<std::uint64_t>{80, 110}));
}

TEST_F(TimerTest, ZeroNeverFiresAndOutOfRangeIsRefused) {
  form.timer.Interval(0);
  form.timer.Enabled(true);
  backend.advance(100000);
  EXPECT_TRUE(form.ticks.empty());
  EXPECT_THROW(form.timer.Interval(-1), InvalidPropertyValue);
  EXPECT_EQ(form.timer.Interval(), 0);
}

// Advancing by 1000 leaves time for ten ticks, but only the first one runs.
TEST_F(TimerTest, ATickThatEndsTheProgramStopsEveryTimer) {
  form.on_tick = [this] { runtime.End(); };
  form.timer.Enabled(true);
  backend.advance(1000);
  EXPECT_EQ(form.ticks, (std::vector<std::uint64_t>{100}));
  EXPECT_TRUE(runtime.ended());
  EXPECT_EQ(runtime.exit_status(), 0);
}

}  // namespace
}  // namespace toolkit
