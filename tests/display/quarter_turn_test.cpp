#include "display/quarter_turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace sorazumi {
namespace {

using toolkit::Image;

// The drawing's own rule, one pixel copy at a time: destination (x, y) for x in
// 0..wd and y in 0..hd inclusive takes source column y, row hs - 1 - x.
void per_pixel_reference(Image& dst, const Image& src, float wd, float hd, float hs) {
  for (float x = 0; x <= wd; x += 1) {
    for (float y = 0; y <= hd; y += 1) {
      const auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };
      toolkit::BitBlt(dst, round(x), round(y), 1, 1, src, round(y), round(hs - 1 - x),
                      toolkit::RasterOp::SrcCopy);
    }
  }
}

Image random_image(std::mt19937& rng, int w, int h) {
  Image img(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, rng() & 0xFFFFFF);
  return img;
}

void expect_same(const Image& a, const Image& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "at " << x << "," << y;
}

struct TurnCase {
  const char* name;
  int src_w, src_h;
  // Twips per pixel across and down: non-square pixels make the lengths differ.
  float tppx, tppy;
};

class QuarterTurn : public ::testing::TestWithParam<TurnCase> {};

// The sizes follow the drawing: the source is W x H twips, the destination H x W.
TEST_P(QuarterTurn, GivesThePixelsOfThePerPixelRule) {
  const TurnCase& c = GetParam();
  std::mt19937 rng(1234);
  const float w_twips = c.src_w * c.tppx;
  const float h_twips = c.src_h * c.tppy;
  const Image src = random_image(rng, c.src_w, c.src_h);
  // The destination box is h_twips wide and w_twips high.
  const int dst_w = static_cast<int>(std::nearbyint(h_twips / c.tppx));
  const int dst_h = static_cast<int>(std::nearbyint(w_twips / c.tppy));
  const float wd = h_twips / c.tppx;
  const float hd = w_twips / c.tppy;
  const float hs = h_twips / c.tppy;
  // Start both from the same noise, so pixels the rule leaves alone show too.
  Image fast = random_image(rng, dst_w, dst_h);
  Image slow(dst_w, dst_h, 0);
  toolkit::BitBlt(slow, 0, 0, dst_w, dst_h, fast, 0, 0, toolkit::RasterOp::SrcCopy);
  QuarterTurnCopy(fast, src, wd, hd, hs);
  per_pixel_reference(slow, src, wd, hd, hs);
  expect_same(fast, slow);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuarterTurn,
                         ::testing::Values(TurnCase{"square_pixels", 37, 11, 15, 15},
                                           TurnCase{"one_pixel", 1, 1, 15, 15},
                                           TurnCase{"one_row", 50, 1, 15, 15},
                                           TurnCase{"one_column", 1, 50, 15, 15},
                                           TurnCase{"wider_than_a_tile", 131, 70, 15, 15},
                                           TurnCase{"wide_pixels", 40, 23, 20, 15},
                                           TurnCase{"tall_pixels", 40, 23, 12, 15},
                                           TurnCase{"odd_factors", 63, 29, 13.5f, 16.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Images that hold only a part of their pictures: the pixels held are those
// of the whole turn, and a pixel whose source is not held is left alone.
struct WindowCase {
  const char* name;
  toolkit::PixelRect src_at, dst_at;  // parts held, in the pictures' pixels
};

class QuarterTurnOfParts : public ::testing::TestWithParam<WindowCase> {};

TEST_P(QuarterTurnOfParts, GivesThePixelsOfTheWholeTurn) {
  const WindowCase& c = GetParam();
  std::mt19937 rng(99);
  // Pictures of 90 x 40 (source) and 40 x 90 (destination) pixels.
  const Image whole_src = random_image(rng, 90, 40);
  Image whole_dst(40, 90, 0);
  QuarterTurnCopy(whole_dst, whole_src, 40, 90, 40);

  Image src(c.src_at.width, c.src_at.height, 0);
  toolkit::BitBlt(src, 0, 0, src.width(), src.height(), whole_src, c.src_at.x, c.src_at.y,
                  toolkit::RasterOp::SrcCopy);
  constexpr toolkit::Color kUntouched = 0x123456;
  Image dst(c.dst_at.width, c.dst_at.height, kUntouched);
  QuarterTurnCopy(dst, c.dst_at, src, c.src_at, 40, 90, 40);

  int copied = 0;
  for (int j = 0; j < dst.height(); ++j)
    for (int i = 0; i < dst.width(); ++i) {
      const int x = i + c.dst_at.x, y = j + c.dst_at.y;
      // Destination (x, y) takes source column y, row 40 - 1 - x.
      const bool held = x >= 0 && x < 40 && y >= 0 && y < 90 && y >= c.src_at.x &&
                        y < c.src_at.x + c.src_at.width && 39 - x >= c.src_at.y &&
                        39 - x < c.src_at.y + c.src_at.height;
      ASSERT_EQ(dst.pixel(i, j), held ? whole_dst.pixel(x, y) : kUntouched) << x << "," << y;
      copied += held;
    }
  EXPECT_GT(copied, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, QuarterTurnOfParts,
    ::testing::Values(WindowCase{"whole", {0, 0, 90, 40}, {0, 0, 40, 90}},
                      WindowCase{"matching_middles", {25, 5, 40, 30}, {5, 25, 30, 40}},
                      // The source holds less than the destination needs.
                      WindowCase{"source_smaller", {30, 10, 20, 15}, {0, 0, 40, 90}},
                      WindowCase{"destination_smaller", {0, 0, 90, 40}, {7, 33, 13, 21}},
                      WindowCase{"odd_offsets", {11, 3, 61, 33}, {3, 17, 35, 57}},
                      WindowCase{"one_pixel_at_the_far_end", {89, 0, 1, 1}, {39, 89, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuarterTurn, TurnsClockwiseWithSquarePixels) {
  // Two rows: the top row becomes the rightmost column, read top to bottom.
  Image src(3, 2, 0);
  const toolkit::Color top[3] = {0x000001, 0x000002, 0x000003};
  const toolkit::Color bottom[3] = {0x000011, 0x000012, 0x000013};
  for (int x = 0; x < 3; ++x) {
    src.set_pixel(x, 0, top[x]);
    src.set_pixel(x, 1, bottom[x]);
  }
  Image dst(2, 3, 0xFFFFFF);
  QuarterTurnCopy(dst, src, 2, 3, 2);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(dst.pixel(1, y), top[y]);
    EXPECT_EQ(dst.pixel(0, y), bottom[y]);
  }
}

TEST(QuarterTurn, EmptyImagesAreLeftAlone) {
  Image empty;
  Image dst(2, 2, 0x123456);
  QuarterTurnCopy(dst, empty, 2, 2, 0);
  QuarterTurnCopy(empty, dst, 2, 2, 2);
  EXPECT_EQ(dst.pixel(1, 1), 0x123456u);
}

}  // namespace
}  // namespace sorazumi
