/*
 * Checks the pixel image: clipped block copies, fills, resizing and the exchange of pixels with
 * Cairo. A filled image knows that it is uniform until something writes to it, so several tests
 * compare that state with the pixels actually stored. Code that draws through surface() has to
 * call changed() before the image is read again.
 */
#include "toolkit/image.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

// A 4 x 3 image whose pixel (x, y) holds the colour 0x00yyxx + 0x010101.
Image numbered(int w, int h) {
  // The 0x010101 offset keeps each pixel nonzero, so a copied pixel never looks like an untouched
  // 0. Pixel (3, 2) becomes 0x010304.
  Image img(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, 0x010101u + (y << 8) + x);
  return img;
}

struct BlitCase {
  const char* name;
  int dx, dy, w, h, sx, sy;
  // Destination pixels expected to be written (others stay 0).
  int written;
};

class BitBltClip : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BitBltClip, CopiesOnlyWhereBothPixelsExist) {
  const BlitCase& c = GetParam();
  const Image src = numbered(4, 3);
  // One column and one row larger than the source, so that running off the source and running off
  // the destination are separate cases.
  Image dst(5, 4, 0);
  BitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, RasterOp::SrcCopy);
  int written = 0;
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x) {
      const Color got = dst.pixel(x, y);
      // Maps a destination pixel back to its source pixel. With a source origin of (-1, -2),
      // destination (1, 2) reads source (0, 0), which leaves x 1 to 3 in row 2: 3 pixels.
      const int sx = x - c.dx + c.sx;
      const int sy = y - c.dy + c.sy;
      const bool inside_block = x >= c.dx && y >= c.dy && x < c.dx + c.w && y < c.dy + c.h;
      if (inside_block && src.contains(sx, sy)) {
        EXPECT_EQ(got, src.pixel(sx, sy)) << x << "," << y;
        ++written;
      } else {
        EXPECT_EQ(got, 0u) << x << "," << y;
      }
    }
  // The expected count is written out in each case, so it does not depend on the clipping formula
  // in this loop.
  EXPECT_EQ(written, c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, BitBltClip,
                         ::testing::Values(BlitCase{"whole", 0, 0, 4, 3, 0, 0, 12},
                                           BlitCase{"beyond_source", 0, 0, 9, 9, 0, 0, 12},
                                           BlitCase{"negative_destination", -2, -1, 4, 3, 0, 0, 4},
                                           BlitCase{"negative_source", 0, 0, 4, 3, -1, -2, 3},
                                           BlitCase{"beyond_destination", 3, 2, 4, 3, 0, 0, 4},
                                           BlitCase{"outside_entirely", 7, 0, 2, 2, 0, 0, 0},
                                           BlitCase{"one_past_the_edge", 4, 3, 1, 1, 0, 0, 1},
                                           BlitCase{"source_one_past", 0, 0, 1, 1, 4, 0, 0},
                                           BlitCase{"empty_block", 0, 0, 0, 3, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitBlt, AndCombinesEachChannelBitwise) {
  Image dst(2, 1, 0);
  dst.set_pixel(0, 0, 0xFFFFFF);
  // 0x80 shares no bit with 0x7F and gives 0, while 0xC0 keeps 0x40.
  dst.set_pixel(1, 0, 0x80C0F0);
  const Image mask(2, 1, 0x7F7F7F);
  BitBlt(dst, 0, 0, 2, 1, mask, 0, 0, RasterOp::SrcAnd);
  EXPECT_EQ(dst.pixel(0, 0), 0x7F7F7Fu);
  // 0xF0 & 0x7F is 0x70, darker than a product would give.
  EXPECT_EQ(dst.pixel(1, 0), 0x004070u);
}

TEST(BitBlt, AFilledSourceGivesWhatItsPixelsWould) {
  for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcAnd}) {
    Image uniform(3, 2, 0x5A5A5A);
    Image written(3, 2, 0x5A5A5A);
    written.set_pixel(0, 0, 0x5A5A5A);  // same pixels, but no longer known uniform
    // If both images were in the same state, the comparison below would prove nothing.
    ASSERT_TRUE(uniform.uniform_pixel());
    ASSERT_FALSE(written.uniform_pixel());
    Image a = numbered(4, 3);
    Image b = numbered(4, 3);
    // The 5 x 5 block is larger than the 3 x 2 source, so a uniform source must still be clipped
    // to its own size: only x 1 to 3 and y 1 to 2 may change.
    BitBlt(a, 1, 1, 5, 5, uniform, 0, 0, op);
    BitBlt(b, 1, 1, 5, 5, written, 0, 0, op);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

TEST(Image, AFillIsSeenByEveryReaderAndForgottenByEveryWriter) {
  Image img(4, 4, 0);
  img.fill(0x010203);
  EXPECT_EQ(img.pixel(3, 3), 0x010203u);
  // Cairo reads the filled pixels.
  EXPECT_EQ(img.row(2)[1] & 0xFFFFFF, ToPixel(0x010203));
  img.fill(0x0000FF);
  cairo_t* cr = cairo_create(img.surface());
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_rectangle(cr, 0, 0, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo writes straight to the surface, so the image has to be told before its uniform state or
  // its pixels are asked for.
  img.changed();
  EXPECT_FALSE(img.uniform_pixel());
  EXPECT_EQ(img.pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(img.pixel(1, 1), 0x0000FFu);
}

TEST(Image, ResizeKeepsTheTopLeftAndFillsTheRest) {
  Image img = numbered(4, 3);
  // Wider but shorter: row 2 is dropped, and columns 4 and 5 take the fill colour.
  img.resize(6, 2, 0x123456);
  ASSERT_EQ(img.width(), 6);
  ASSERT_EQ(img.height(), 2);
  EXPECT_EQ(img.pixel(3, 1), 0x010101u + (1 << 8) + 3);
  EXPECT_EQ(img.pixel(4, 0), 0x123456u);
  // One zero side is enough to make the image empty, and its surface is then null.
  img.resize(0, 5, 0);
  EXPECT_TRUE(img.empty());
  EXPECT_EQ(img.surface(), nullptr);
}

TEST(Image, ColoursRoundTripThroughCairoPixels) {
  // The red byte moves from the lowest position here to bits 16 to 23 in Cairo's pixel. The top
  // byte there is masked off, as it holds no colour.
  Image img(1, 1, 0x0000FF);  // red in the application's colour layout
  // Cairo sees it as red too.
  EXPECT_EQ(img.row(0)[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.pixel(0, 0), 0x0000FFu);
}

}  // namespace
}  // namespace toolkit
