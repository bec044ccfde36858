#include "toolkit/gtk/paint_rects.h"

#include <gtest/gtest.h>

namespace toolkit::gtk {
namespace {

struct Case {
  const char* name;
  std::vector<PixelRect> damage;
  std::vector<PixelRect> painted;
};

class RectsToPaintTest : public ::testing::TestWithParam<Case> {};

TEST_P(RectsToPaintTest, JoinsOnlyWhatLiesClose) {
  cairo_region_t* region = cairo_region_create();
  for (const PixelRect& r : GetParam().damage) {
    const cairo_rectangle_int_t c{r.x, r.y, r.width, r.height};
    cairo_region_union_rectangle(region, &c);
  }
  EXPECT_EQ(RectsToPaint(region), GetParam().painted);
  cairo_region_destroy(region);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RectsToPaintTest,
    ::testing::Values(Case{"Nothing", {}, {}},
                      Case{"OneRectangle", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
                      // Three columns of a saying, of unequal heights, a little apart: the
                      // region holds them as several bands, painted as one box.
                      Case{"ColumnsOfASaying",
                           {{1000, 500, 100, 1200}, {1120, 500, 100, 900}, {1240, 500, 100, 1150}},
                           {{1000, 500, 340, 1200}}},
                      // Two corners of the screen: the box would be mostly gap.
                      Case{"FarApart",
                           {{0, 0, 50, 50}, {3000, 2000, 50, 50}},
                           {{0, 0, 50, 50}, {3000, 2000, 50, 50}}},
                      // Exactly twice the area is still one paint.
                      Case{"TwiceTheArea", {{0, 0, 10, 10}, {30, 0, 10, 10}}, {{0, 0, 40, 10}}},
                      Case{"MoreThanTwice",
                           {{0, 0, 10, 10}, {31, 0, 10, 10}},
                           {{0, 0, 10, 10}, {31, 0, 10, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit::gtk
