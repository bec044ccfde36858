#include "toolkit/gtk/host/scaled_canvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace toolkit::gtk {
namespace {

// What reaches the window's canvas.
struct Recorder final : Canvas {
  struct Put {
    const Image* image;
    int x, y;
    PixelRect part;
    std::optional<Derivation> derived;
  };
  std::vector<std::pair<PixelRect, std::uint32_t>> fills;
  std::vector<Put> puts;
  void fill(const PixelRect& rect, std::uint32_t pixel) override { fills.push_back({rect, pixel}); }
  void put_image(const Image& image, int x, int y, const PixelRect& part) override {
    puts.push_back({&image, x, y, part, image.derivation()});
  }
};

TEST(ScaleTransformTest, RectanglesThatMeetStillMeetAndNoneOverlaps) {
  for (const ScaleTransform at : {ScaleTransform{1.0 / 3, 0.4, -7.2}, ScaleTransform{0.57, -3.5, 2},
                                  ScaleTransform{0.25, 0, 0}}) {
    // Widths of 1, 2 and 3 pixels in turn, from -5 on.
    int right = at.map({-5, 0, 1, 1}).x;
    for (int x = -5, width = 1; x < 40; x += width, width = width % 3 + 1) {
      const PixelRect r = at.map({x, 0, width, 1});
      EXPECT_EQ(r.x, right) << "at logical " << x;
      EXPECT_GE(r.width, 0) << "at logical " << x;
      right = r.x + r.width;
    }
  }
}

class ScaledCanvasTest : public ::testing::Test {
 protected:
  // A saying drawn: white on black, a box of ink in the middle.
  void draw_saying() {
    saying.fill(0);
    for (int y = 100; y < 300; ++y) {
      std::uint32_t* row = saying.row(y);
      for (int x = 50; x < 150; ++x) row[x] = 0xFFFFFF;
    }
    saying.changed();
  }
  // A fade step: the drawing copied into the display picture, ANDed with grey.
  void fade_step(std::uint32_t grey) {
    BitBlt(display, 0, 0, 200, 400, saying, 0, 0, RasterOp::SrcCopy);
    mask.fill(FromPixel(grey));
    BitBlt(display, 0, 0, 200, 400, mask, 0, 0, RasterOp::SrcAnd);
  }

  Image saying{200, 400};
  Image display{200, 400};
  Image mask{200, 400};
  Recorder window;
  ScaledImages copies;
  // The 200 x 400 picture at logical (60, -80), into a window of half its size.
  const ScaleTransform at{0.5, 10, 50};
};

TEST_F(ScaledCanvasTest, FadeStepsComposeFromOneScaledCopyASaying) {
  draw_saying();
  ScaledCanvas canvas(window, at, copies);
  const std::uint32_t greys[] = {0x000000, 0x020202, 0x7F7F7F, 0xFCFCFC, 0xFFFFFF};
  for (std::uint32_t grey : greys) {
    fade_step(grey);
    canvas.put_image(display, 60, -80, {0, 0, 200, 400});
  }
  EXPECT_EQ(copies.made(), 1u);
  ASSERT_EQ(window.puts.size(), std::size(greys));
  const Image* scaled = window.puts[0].derived ? window.puts[0].derived->current_source() : nullptr;
  ASSERT_NE(scaled, nullptr) << "a step goes as a block of the scaled copy";
  for (std::size_t i = 0; i < window.puts.size(); ++i) {
    const Recorder::Put& p = window.puts[i];
    ASSERT_TRUE(p.derived);
    EXPECT_EQ(p.derived->current_source(), scaled) << i;
    EXPECT_EQ(p.derived->and_pixel & 0xFFFFFFu, greys[i] == 0xFFFFFF ? 0xFFFFFFu : greys[i]) << i;
    // The picture's rectangle, mapped: (60, -80) to (40, 10), 100 x 200.
    EXPECT_EQ(p.x + p.part.x, 40) << i;
    EXPECT_EQ(p.y + p.part.y, 10) << i;
    EXPECT_EQ(p.part.width, 100) << i;
    EXPECT_EQ(p.part.height, 200) << i;
  }
  // The copy is the drawing at half size: the ink box from (25, 50) to (75, 150).
  EXPECT_EQ(ToPixel(scaled->pixel(50, 100)), 0xFFFFFFu);
  EXPECT_EQ(ToPixel(scaled->pixel(10, 20)), 0u);
  EXPECT_EQ(ToPixel(scaled->pixel(90, 180)), 0u);

  // The next saying is scaled anew, once.
  draw_saying();
  for (std::uint32_t grey : greys) {
    fade_step(grey);
    canvas.put_image(display, 60, -80, {0, 0, 200, 400});
  }
  EXPECT_EQ(copies.made(), 2u);
}

TEST_F(ScaledCanvasTest, APartGoesWhereItFallsAndFillsAreMapped) {
  draw_saying();
  fade_step(0x808080);
  ScaledCanvas canvas(window, at, copies);
  // The part of the picture from (40, 100), 60 x 200: logical (100, 20).
  canvas.put_image(display, 60, -80, {40, 100, 60, 200});
  ASSERT_EQ(window.puts.size(), 1u);
  const Recorder::Put& p = window.puts[0];
  EXPECT_EQ((PixelRect{p.x + p.part.x, p.y + p.part.y, p.part.width, p.part.height}),
            (PixelRect{60, 60, 30, 100}));
  canvas.fill({0, 0, 60, 20}, 0x123456);
  ASSERT_EQ(window.fills.size(), 1u);
  EXPECT_EQ(window.fills[0].first, (PixelRect{10, 50, 30, 10}));
  EXPECT_EQ(window.fills[0].second, 0x123456u);
}

}  // namespace
}  // namespace toolkit::gtk
