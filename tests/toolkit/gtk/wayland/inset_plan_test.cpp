/*
 * Checks how a batch of changed rects is shared between a window and an inset that stands over
 * part of it. InsetPlan keeps state: take() answers for one batch and moves the inset's area where
 * needed, and the inset draws nothing itself until window_shown() has been called. PlanOnBase
 * keeps no state and gets the inset's former area as an argument. The tests compare whole steps,
 * and the PrintTo functions make a failed comparison readable.
 */
#include "toolkit/gtk/wayland/inset_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace toolkit {
// Defined in buffer_ring_test.cpp, so both files must go into one test program. It stands in
// PixelRect's own namespace because GoogleTest finds PrintTo by the argument's type.
void PrintTo(const PixelRect& r, std::ostream* os);
}  // namespace toolkit

namespace toolkit::gtk::wayland {

void PrintTo(const InsetStep& s, std::ostream* os) {
  *os << "{window:";
  // The comma joins both writes into the loop's single statement, so a space follows each rect.
  for (const PixelRect& r : s.window) PrintTo(r, os), *os << " ";
  *os << (s.move ? "move " : "") << "inset:";
  PrintTo(s.inset, os);
  *os << "}";
}

void PrintTo(const BaseStep& s, std::ostream* os) {
  *os << "{area:";
  PrintTo(s.area, os);
  *os << (s.place ? " place" : "") << " changed:";
  PrintTo(s.changed, os);
  *os << "}";
}

namespace {

constexpr PixelRect kOutput{0, 0, 1920, 1080};
// A saying of three columns where the picture stands; its place before.
constexpr PixelRect kPicture{801, 0, 318, 1080};
constexpr PixelRect kBefore{0, 0, 353, 185};
// Each is 96 wide with 8 between them. Their bounds run from 809 to 1017 + 96 = 1113, hence the
// width of 304 in the expected damage.
const std::vector<PixelRect> kColumns{{809, 0, 96, 1080}, {913, 0, 96, 1080}, {1017, 0, 96, 1080}};

TEST(InsetPlanTest, AFadeOfSeveralColumnsIsTheInsetsAloneOnceItStands) {
  InsetPlan plan;
  // The saying drawn: its old place and its new one, by the window.
  const InsetStep drawn = plan.take({kBefore, kPicture}, kOutput, 1);
  EXPECT_TRUE(drawn.move);
  EXPECT_EQ(drawn.window, (std::vector<PixelRect>{kBefore, kPicture}));
  // The area is the bounds of both rects: from 0 to 801 + 318 = 1119 across, and the full height.
  EXPECT_EQ(plan.area(), (PixelRect{0, 0, 1119, 1080}));
  // Until the window has shown a frame the inset is not there yet.
  EXPECT_EQ(plan.take(kColumns, kOutput, 1), (InsetStep{kColumns, false, {}}));
  plan.window_shown();
  for (int tick = 0; tick < 3; ++tick) {
    const InsetStep step = plan.take(kColumns, kOutput, 1);
    EXPECT_TRUE(step.window.empty()) << "tick " << tick;
    EXPECT_FALSE(step.move);
    // Damage: the columns' bounds, in the inset's own pixels.
    EXPECT_EQ(step.inset, (PixelRect{809, 0, 304, 1080})) << "tick " << tick;
  }
}

TEST(InsetPlanTest, ABatchOutsideTheInsetMovesItAndTheWindowDrawsWhatItLeft) {
  InsetPlan plan;
  plan.take({kPicture}, kOutput, 1);
  plan.window_shown();
  // Reaches from 700 to 1220 across, past both sides of an inset that covers 801 to 1119, so the
  // inset cannot stay where it is.
  const PixelRect next{700, 100, 520, 880};
  const InsetStep step = plan.take({next}, kOutput, 1);
  EXPECT_TRUE(step.move);
  // The new batch comes first, then the place the inset gave up; the comparison depends on that
  // order.
  EXPECT_EQ(step.window, (std::vector<PixelRect>{next, kPicture}));
  EXPECT_EQ(plan.area(), next);
  // A move undoes window_shown(): the window has to show a frame again before the inset counts as
  // placed.
  EXPECT_FALSE(plan.placed());
}

TEST(InsetPlanTest, TheWholeOutputIsTheWindowsAndTakesTheInsetAway) {
  InsetPlan plan;
  // Before any inset: the window's, nothing moves.
  EXPECT_EQ(plan.take({kOutput}, kOutput, 1), (InsetStep{{kOutput}, false, {}}));
  EXPECT_TRUE(plan.area().empty());
  plan.take({kPicture}, kOutput, 1);
  plan.window_shown();
  // Now there is an inset to take away, so the same batch that moved nothing above reports a move
  // and adds the inset's old place to the window's share.
  const InsetStep step = plan.take({kOutput}, kOutput, 1);
  EXPECT_TRUE(step.move);
  EXPECT_TRUE(plan.area().empty());
  EXPECT_EQ(step.window, (std::vector<PixelRect>{kOutput, kPicture}));
}

struct GridCase {
  const char* name;
  std::vector<PixelRect> rects;
  int scale;
  PixelRect area;  // empty: nothing to do
};

class InsetGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(InsetGridTest, TheInsetStandsOnTheOutputsLogicalGridWithinIt) {
  const GridCase& c = GetParam();
  InsetPlan plan;
  const InsetStep step = plan.take(c.rects, kOutput, c.scale);
  EXPECT_EQ(plan.area(), c.area);
  // The plan is new and has no inset, so a move is due exactly when the batch gives it an area.
  EXPECT_EQ(step.move, !c.area.empty());
}

// At scale 2 edges go outwards to even pixels: 801 to 1119 becomes 800 to 1120, and 3 to 1004
// becomes 2 to 1004, which is 320 by 1002. Clipping cuts 1800 to 2100 at 1920, leaving 120.
INSTANTIATE_TEST_SUITE_P(
    Batches, InsetGridTest,
    ::testing::Values(
        GridCase{"whole_pixels", {{801, 3, 318, 1001}}, 1, {801, 3, 318, 1001}},
        GridCase{"taken_out_to_even_pixels", {{801, 3, 318, 1001}}, 2, {800, 2, 320, 1002}},
        GridCase{"clipped_to_the_output", {{1800, -40, 300, 200}}, 1, {1800, 0, 120, 160}},
        GridCase{"outside_it", {{-500, 0, 400, 100}}, 1, {}}, GridCase{"none", {}, 1, {}},
        GridCase{"bounds_of_rects_apart",
                 {{100, 100, 10, 10}, {300, 50, 20, 20}},
                 1,
                 {100, 50, 220, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// On a base of one colour the inset stands over all that is painted,
// wherever the batch falls, and draws the batch's part of it.
struct BaseCase {
  const char* name;
  std::vector<PixelRect> rects;
  // No value means anything may be painted anywhere, and the inset takes the whole output. An
  // empty rect means nothing is painted, and there is no inset.
  std::optional<PixelRect> painted;
  PixelRect area;  // where the inset stands before
  int scale;
  BaseStep step;
};

class PlanOnBaseTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(PlanOnBaseTest, TheInsetStandsOverWhatIsPainted) {
  const BaseCase& c = GetParam();
  EXPECT_EQ(PlanOnBase(c.rects, c.painted, c.area, kOutput, c.scale), c.step);
}

// Changes are given from the inset's own corner: the columns start at 809 - 801 = 8. A batch from
// 700 to 820 meets the inset only from 801 on, so 19 pixels of its width remain. Where the inset
// is placed anew, no change is listed.
INSTANTIATE_TEST_SUITE_P(
    Batches, PlanOnBaseTest,
    ::testing::Values(
        // The first drawing: its old place black already, so only the picture.
        BaseCase{"first_drawing", {kBefore, kPicture}, kPicture, {}, 1, {kPicture, true, {}}},
        BaseCase{
            "a_fade_tick", kColumns, kPicture, kPicture, 1, {kPicture, false, {8, 0, 304, 1080}}},
        BaseCase{"a_tick_partly_outside",
                 {{700, 0, 120, 40}},
                 kPicture,
                 kPicture,
                 1,
                 {kPicture, false, {0, 0, 19, 40}}},
        BaseCase{"nothing_of_it_changed",
                 {{0, 0, 10, 10}},
                 kPicture,
                 kPicture,
                 1,
                 {kPicture, false, {}}},
        BaseCase{"the_picture_moved",
                 {kPicture, {700, 100, 520, 880}},
                 PixelRect{700, 100, 520, 880},
                 kPicture,
                 1,
                 {{700, 100, 520, 880}, true, {}}},
        BaseCase{"on_the_logical_grid",
                 {{801, 3, 318, 1001}},
                 PixelRect{801, 3, 318, 1001},
                 {},
                 2,
                 {{800, 2, 320, 1002}, true, {}}},
        BaseCase{"nothing_painted", {kPicture}, PixelRect{}, kPicture, 1, {}},
        BaseCase{
            "painted_off_the_output", {kPicture}, PixelRect{1920, 0, 300, 100}, kPicture, 1, {}},
        BaseCase{"anything_anywhere", {kPicture}, std::nullopt, {}, 1, {kOutput, true, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit::gtk::wayland
