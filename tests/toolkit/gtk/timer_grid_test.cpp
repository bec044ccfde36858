#include "toolkit/gtk/timer_grid.h"

#include <gtest/gtest.h>

namespace toolkit::gtk {
namespace {

struct GridCase {
  const char* name;
  std::int64_t due, interval, now;
  NextTick expected;
};

class TimerGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(TimerGrid, KeepsTicksOnTheGridWithoutCatchingUp) {
  const GridCase& c = GetParam();
  EXPECT_EQ(NextTickAfter(c.due, c.interval, c.now), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerGrid,
                         ::testing::Values(
                             // The handler's own time does not move the next tick.
                             GridCase{"on_time", 1000, 150, 1000, {1150, 1150}},
                             GridCase{"handler_took_time", 1000, 150, 1100, {1150, 1150}},
                             // Late by a whole interval: at once, then the grid again.
                             GridCase{"exactly_one_late", 1000, 150, 1150, {1150, 1150}},
                             GridCase{"overrun", 100, 50, 230, {200, 230}},
                             GridCase{"long_overrun", 0, 10, 1005, {1000, 1005}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerGrid, AfterAnOverrunTheTickThatFollowsIsOnTheGrid) {
  // Due at 100, ran until 230: the next one runs at once, standing for 200.
  const NextTick late = NextTickAfter(100, 50, 230);
  EXPECT_EQ(late.ready, 230);
  // It ends quickly: the one after is at 250, not at 280.
  EXPECT_EQ(NextTickAfter(late.due, 50, 231), (NextTick{250, 250}));
}

}  // namespace
}  // namespace toolkit::gtk
