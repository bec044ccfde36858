// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtk/gtk.h>

#include <optional>

#include "toolkit/gtk/virtual_time.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The backend's timers on GLib's loop, with the process's clock moved by
// waits alone: a tick falls where the timer puts it, not where a busy
// machine lets it run. The X server and GTK start on the real clock.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = gtk_test::NewBackend();
    time_.emplace();
  }

  // Runs `interval` ticks until `count` of them, each tick also calling `work`;
  // returns the tick times relative to registration.
  std::vector<double> run_ticks(unsigned interval, int count,
                                const std::function<void(int)>& work) {
    std::vector<double> at;
    const auto start = Clock::now();
    toolkit::TimerId id = 0;
    id = backend_->register_timer(interval, [&] {
      at.push_back(Ms(Clock::now() - start));
      work(static_cast<int>(at.size()));
      if (static_cast<int>(at.size()) == count) {
        backend_->cancel_timer(id);
        backend_->quit();
      }
    });
    backend_->run();
    return at;
  }

  std::optional<gtk_test::VirtualTime> time_;  // ends after the backends
  std::unique_ptr<toolkit::Backend> backend_;
};

// Tick k falls at k x interval; handler time does not accumulate.
TEST_F(TimerTest, TicksStayOnTheGridDespiteHandlerTime) {
  struct Case {
    unsigned interval;
    int work_ms;
  };
  for (const Case c : {Case{50, 0}, Case{50, 30}, Case{150, 100}}) {
    backend_ = gtk_test::NewBackend();
    const auto at = run_ticks(c.interval, 20,
                              [&](int) { std::this_thread::sleep_for(milliseconds(c.work_ms)); });
    ASSERT_EQ(at.size(), 20u);
    double error = 0;
    for (int k = 1; k <= 20; ++k) error += std::abs(at[k - 1] - k * double(c.interval));
    EXPECT_LT(error / 20, 5.0) << "interval " << c.interval << ", work " << c.work_ms;
    EXPECT_NEAR(at.back(), 20.0 * c.interval, 10.0)
        << "drift, interval " << c.interval << ", work " << c.work_ms;
  }
}

// One overrun of 2.6 intervals: one tick at once, then back on the grid, with
// no burst of the missed ticks.
TEST_F(TimerTest, OverrunGivesOneTickAtOnceThenRealigns) {
  const unsigned interval = 50;
  std::vector<double> end_of_tick;
  const auto start = Clock::now();
  const auto at = run_ticks(interval, 8, [&](int k) {
    if (k == 2) std::this_thread::sleep_for(milliseconds(130));
    end_of_tick.push_back(Ms(Clock::now() - start));
  });
  ASSERT_EQ(at.size(), 8u);
  // Tick 2 was due at 100 and ran to about 230: tick 3 follows at once.
  EXPECT_NEAR(at[2], end_of_tick[1], 8.0);
  // Then the grid again: 250, 300, ...
  EXPECT_NEAR(at[3], 250.0, 8.0);
  EXPECT_NEAR(at[7], 450.0, 8.0);
}

TEST_F(TimerTest, ZeroIntervalNeverFires) {
  int fired = 0;
  backend_->register_timer(0, [&] { ++fired; });
  gtk_test::PumpFor(*backend_, milliseconds(100));
  EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, CancelInsideTicks) {
  int self_ticks = 0, other_ticks = 0, canceller_ticks = 0;
  toolkit::TimerId self = 0;
  self = backend_->register_timer(10, [&] {
    ++self_ticks;
    backend_->cancel_timer(self);
  });
  const toolkit::TimerId other = backend_->register_timer(15, [&] { ++other_ticks; });
  backend_->register_timer(5, [&] {
    if (++canceller_ticks == 1) backend_->cancel_timer(other);
  });
  gtk_test::PumpFor(*backend_, milliseconds(120));
  EXPECT_EQ(self_ticks, 1);
  EXPECT_EQ(other_ticks, 0);
  EXPECT_GT(canceller_ticks, 5);
  backend_->cancel_timer(self);  // again: a no-op
}

TEST_F(TimerTest, TickThatPumpsDoesNotReenter) {
  int depth = 0, deepest = 0, ticks = 0, other = 0;
  backend_->register_timer(10, [&] {
    ++ticks;
    ++depth;
    deepest = std::max(deepest, depth);
    // Past its own next due time, then handle events: it must not come back here.
    std::this_thread::sleep_for(milliseconds(25));
    backend_->pump();
    --depth;
  });
  backend_->register_timer(5, [&] { ++other; });
  gtk_test::PumpFor(*backend_, milliseconds(200));
  EXPECT_GT(ticks, 2);
  EXPECT_EQ(deepest, 1);
  EXPECT_GT(other, 0) << "other timers still tick inside the pump";
}

TEST_F(TimerTest, PumpReturnsWhileATimerIsAlwaysLate) {
  int ticks = 0;
  backend_->register_timer(5, [&] {
    ++ticks;
    std::this_thread::sleep_for(milliseconds(10));
  });
  std::this_thread::sleep_for(milliseconds(10));
  const auto start = Clock::now();
  backend_->pump();
  EXPECT_LT(Ms(Clock::now() - start), 100.0);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, NothingTicksAfterQuit) {
  int after = 0;
  bool quit = false;
  backend_->register_timer(1, [&] {
    if (quit) ++after;
  });
  backend_->register_timer(20, [&] {
    quit = true;
    backend_->quit();
  });
  backend_->run();
  EXPECT_TRUE(quit);
  const int at_quit = after;
  // Another backend keeps the GLib loop turning: the old timers stay silent.
  auto other = gtk_test::NewBackend();
  gtk_test::PumpFor(*other, milliseconds(100));
  EXPECT_EQ(after, at_quit);
  EXPECT_EQ(at_quit, 0) << "a timer ticked after quit in the same dispatch";
  int late = 0;
  backend_->register_timer(1, [&] { ++late; });
  gtk_test::PumpFor(*other, milliseconds(50));
  EXPECT_EQ(late, 0);
}

TEST_F(TimerTest, QuitInsidePumpEndsRun) {
  int outer_ticks = 0;
  backend_->register_timer(10, [&] {
    ++outer_ticks;
    std::this_thread::sleep_for(milliseconds(20));
    backend_->pump();  // the other timer quits in here
  });
  backend_->register_timer(25, [&] { backend_->quit(); });
  // A watchdog outside the backend: run() must return on its own.
  bool hung = false;
  const guint watchdog = g_timeout_add(
      3000,
      [](gpointer hung) {
        *static_cast<bool*>(hung) = true;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      &hung);
  backend_->run();
  if (!hung) g_source_remove(watchdog);
  EXPECT_FALSE(hung);
  EXPECT_GE(outer_ticks, 1);
}

}  // namespace
