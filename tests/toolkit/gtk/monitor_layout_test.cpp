#include "toolkit/gtk/monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace toolkit {
void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}
}  // namespace toolkit

namespace toolkit::gtk {
namespace {

struct LayoutCase {
  const char* name;
  std::vector<Monitor> monitors;
  PixelRect primary;
  std::vector<PixelRect> covers;
};

class ChooseLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ChooseLayoutTest, PrimaryAndCovers) {
  const LayoutCase& c = GetParam();
  const MonitorLayout layout = ChooseLayout(c.monitors, 3840, 1080);
  EXPECT_EQ(layout.primary, c.primary);
  EXPECT_EQ(layout.covers, c.covers);
}

constexpr PixelRect kLeft{0, 0, 1920, 1080};
constexpr PixelRect kRight{1920, 0, 1920, 1080};

INSTANTIATE_TEST_SUITE_P(
    Monitors, ChooseLayoutTest,
    ::testing::Values(
        LayoutCase{"none_is_the_whole_screen", {}, {0, 0, 3840, 1080}, {}},
        LayoutCase{"the_primary_one", {{kLeft, false}, {kRight, true}}, kRight, {kLeft}},
        LayoutCase{"else_the_first", {{kRight, false}, {kLeft, false}}, kRight, {kLeft}},
        LayoutCase{"the_first_marked_primary", {{kLeft, true}, {kRight, true}}, kLeft, {kRight}},
        LayoutCase{"one_monitor_alone", {{kLeft, false}}, kLeft, {}},
        // A mirror of the primary needs no cover: one would hide the display.
        LayoutCase{"a_mirror_of_the_primary", {{kRight, true}, {kRight, false}}, kRight, {}},
        // What overlaps the primary is cut away, leaving the band beside it.
        LayoutCase{"overlapping_the_primary",
                   {{kRight, true}, {{1000, 0, 1920, 1080}, false}},
                   kRight,
                   {{1000, 0, 920, 1080}}},
        // A monitor that reaches under the primary leaves bands on two sides.
        LayoutCase{"around_the_corner_of_the_primary",
                   {{{0, 0, 1920, 540}, true}, {{960, 0, 1920, 1080}, false}},
                   {0, 0, 1920, 540},
                   {{960, 540, 1920, 540}, {1920, 0, 960, 540}}},
        // Covers never overlap one another either: each would raise itself over the other.
        LayoutCase{"two_others_overlapping",
                   {{kLeft, true}, {kRight, false}, {{2880, 0, 960, 1080}, false}},
                   kLeft,
                   {kRight}},
        // Clipped to the screen; a monitor wholly outside it, or of no size, counts for nothing.
        LayoutCase{"beyond_the_screen",
                   {{{3840, 0, 1920, 1080}, true},
                    {{0, 0, 0, 1080}, false},
                    {{1920, 540, 2560, 1080}, false},
                    {kLeft, false}},
                   {1920, 540, 1920, 540},
                   {kLeft}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  PixelRect asked;
  bool full_screen;
  PixelRect placed;
};

class PlaceOnScreenTest : public ::testing::TestWithParam<PlaceCase> {};

// Primary on the right, at 1920,0.
TEST_P(PlaceOnScreenTest, RelativeToThePrimaryMonitor) {
  const PlaceCase& c = GetParam();
  const MonitorLayout layout = ChooseLayout({{kLeft, false}, {kRight, true}}, 3840, 1080);
  EXPECT_EQ(PlaceOnScreen(c.asked, c.full_screen, layout), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceOnScreenTest,
    ::testing::Values(
        PlaceCase{"origin", {0, 0, 400, 300}, false, {1920, 0, 400, 300}},
        PlaceCase{"centred_dialog", {760, 390, 400, 300}, false, {2680, 390, 400, 300}},
        PlaceCase{
            "beyond_the_bottom_right", {1920, 1080, 1920, 1080}, false, {3840, 1080, 1920, 1080}},
        PlaceCase{"left_of_the_primary", {-50, 0, 40, 40}, false, {1870, 0, 40, 40}},
        // A full-screen window follows the monitor whatever size it asked for.
        PlaceCase{"full_screen", {0, 0, 2560, 1440}, true, kRight}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoversPrimaryTest, OnlyARectangleTakingInAllOfThePrimary) {
  const MonitorLayout layout = ChooseLayout({{kLeft, false}, {kRight, true}}, 3840, 1080);
  EXPECT_TRUE(CoversPrimary({0, 0, 1920, 1080}, layout));
  EXPECT_TRUE(CoversPrimary({-10, -10, 2000, 1200}, layout));
  EXPECT_FALSE(CoversPrimary({0, 0, 1919, 1080}, layout));
  EXPECT_FALSE(CoversPrimary({1, 0, 1920, 1080}, layout));
  // Beyond the corner, as the display waits before it is shown.
  EXPECT_FALSE(CoversPrimary({1920, 1080, 1920, 1080}, layout));
}

}  // namespace
}  // namespace toolkit::gtk
