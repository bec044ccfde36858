// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include "e2e/harness/x_observer.h"

namespace {

using gtk_test::PumpFor;
using gtk_test::PumpUntil;
using gtk_test::Server;
using toolkit::PixelRect;

// Shared edges count as inside, so a clip equal to the whole rectangle passes.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Area of `target` that the clips cover (clips may not overlap: GTK paints
// each region once).
long Covered(const std::vector<PixelRect>& clips, const PixelRect& target) {
  long area = 0;
  for (const PixelRect& c : clips) {
    const int x1 = std::max(c.x, target.x), y1 = std::max(c.y, target.y);
    const int x2 = std::min(c.x + c.width, target.x + target.width);
    const int y2 = std::min(c.y + c.height, target.y + target.height);
    // Both extents must be positive: a clip that misses on both axes has two negative ones, and
    // their product would count as area. Clip {0, 0, 5, 5} against target {10, 10, 20, 20} gives
    // -5 by -5, or 25 pixels.
    if (x2 > x1 && y2 > y1) area += static_cast<long>(x2 - x1) * (y2 - y1);
  }
  return area;
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = gtk_test::NewBackend();
    observer_ = std::make_unique<e2e::XObserver>(Server().display_name());
    window_ = backend_->create_window(host_, toolkit::WindowStyle::Borderless);
    window_->set_title("paint");
    window_->set_geometry({0, 0, 400, 300});
    window_->set_visible(true);
    // The first expose paints everything; wait until it is on screen.
    ASSERT_TRUE(PumpUntil(*backend_, [&] {
      return observer_->screenshot({0, 0, 400, 300}).count_unlike({51, 102, 204}, 2) == 0;
    }));
    // Lets paints still under way arrive before the list is cleared, or a test would count them as
    // its own.
    PumpFor(*backend_, std::chrono::milliseconds(50));
    host_.paints.clear();
  }

  // Declared first, so destroyed last: the window created with this host and the backend goes
  // before either.
  gtk_test::RecordingHost host_;
  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<toolkit::NativeWindow> window_;
};

// One clip around both rectangles would reach the areas 20 x 20 = 400 and 30 x 40 = 1200 too, but
// it fails the Inside check.
TEST_F(PaintTest, OnlyInvalidatedRectanglesArePainted) {
  const PixelRect a{10, 10, 20, 20}, b{300, 200, 30, 40};
  window_->invalidate(a);
  window_->invalidate(b);
  ASSERT_TRUE(PumpUntil(*backend_, [&] {
    return Covered(host_.paints, a) == 400 && Covered(host_.paints, b) == 1200;
  }));
  // Gives a late paint outside the rectangles time to show up.
  PumpFor(*backend_, std::chrono::milliseconds(50));
  for (const PixelRect& clip : host_.paints)
    EXPECT_TRUE(Inside(clip, a) || Inside(clip, b))
        << clip.x << "," << clip.y << " " << clip.width << "x" << clip.height;
}

TEST_F(PaintTest, PaintedPixelsReachTheScreen) {
  // Changes only what later paints draw; the screen keeps the old colour until a rectangle is
  // invalidated.
  host_.pixel = 0xFF0000;
  window_->invalidate({50, 60, 10, 10});
  ASSERT_TRUE(PumpUntil(*backend_, [&] {
    return observer_->screenshot({50, 60, 10, 10}).count_unlike({255, 0, 0}) == 0;
  }));
  // Outside the rectangle nothing was repainted in the new colour.
  EXPECT_EQ(observer_->screenshot({70, 60, 10, 10}).count_unlike({51, 102, 204}, 2), 0u);
  e2e::SaveArtifact(observer_->screenshot({0, 0, 400, 300}), "gtk_paint_invalidate");
}

TEST_F(PaintTest, UpdatePaintsBeforeReturning) {
  window_->invalidate({5, 5, 8, 8});
  // Nothing pumps the loop between this and the check, so the 64 pixels must be painted within the
  // call.
  window_->update();
  EXPECT_EQ(Covered(host_.paints, {5, 5, 8, 8}), 64);
}

TEST_F(PaintTest, EmptyInvalidationPaintsNothing) {
  window_->invalidate({5, 5, 0, 8});
  // Both ways to a paint are tried, the direct call and the loop.
  window_->update();
  PumpFor(*backend_, std::chrono::milliseconds(50));
  EXPECT_TRUE(host_.paints.empty());
}

}  // namespace
