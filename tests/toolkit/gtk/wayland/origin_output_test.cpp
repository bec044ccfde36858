#include "toolkit/gtk/origin_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolkit::gtk {
namespace {

struct OriginCase {
  const char* name;
  std::vector<PixelRect> outputs;  // in the compositor's order
  std::size_t chosen;
};

class OutputAtOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OutputAtOriginTest, ChoosesTheOutputWhereTheLayoutBegins) {
  EXPECT_EQ(OutputAtOrigin(GetParam().outputs), GetParam().chosen);
}

constexpr PixelRect kLeft{0, 0, 1280, 720};
constexpr PixelRect kRight{1280, 0, 800, 600};

INSTANTIATE_TEST_SUITE_P(
    Layouts, OutputAtOriginTest,
    ::testing::Values(
        OriginCase{"none", {}, 0}, OriginCase{"one", {kLeft}, 0},
        OriginCase{"listed_first", {kLeft, kRight}, 0},
        // phoc lists the right-hand output first.
        OriginCase{"listed_last", {kRight, kLeft}, 1},
        OriginCase{"below_the_other", {{0, -1080, 1920, 1080}, {0, 0, 1920, 1080}}, 1},
        // An output that reaches over the origin from above and to the left.
        OriginCase{"reaching_over_it", {kRight, {-100, -50, 1920, 1080}}, 1},
        // Touching the origin with its far edges only is not holding it.
        OriginCase{"ending_at_it", {{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}}, 1},
        // A layout that starts elsewhere: its topmost, then leftmost output.
        OriginCase{"topmost_without_one_there",
                   {{3000, 500, 800, 600}, {2000, 100, 800, 600}, {1000, 100, 800, 600}},
                   2},
        // A mirror of the origin's output: the first of the two.
        OriginCase{"mirrored", {kRight, kLeft, kLeft}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit::gtk
