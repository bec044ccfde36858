/*
 * Checks an image that may put off writing its pixels, and the block copies that feed it. Besides
 * pixel values, the tests watch three things an image knows about itself: whether it is one
 * uniform colour, which rectangles were damaged since they were last taken, and from which source,
 * offset and mask its pixels derive. Small cases fix exact results. Seeded random runs then
 * compare images with snapshots, with their claimed sources or with a plain pixel model. Damage
 * accumulates until take_damage() empties it, so a test takes it once before the step it measures.
 */
#include "toolkit/graphics/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace toolkit {
namespace {

// A 4 x 3 image whose pixel (x, y) holds the colour 0x00yyxx + 0x010101.
Image numbered(int w, int h) {
  // The base 0x010101 keeps every pixel different from 0, so a copied pixel cannot be mistaken for
  // an untouched one in a destination filled with 0.
  Image img(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, 0x010101u + (y << 8) + x);
  return img;
}

struct BlitCase {
  const char* name;
  // Destination corner, block size and source corner, in the order BitBlt takes them. Corners may
  // be negative and blocks may overhang either image.
  int dx, dy, w, h, sx, sy;
  // Destination pixels expected to be written (others stay 0).
  int written;
};

class BitBltClip : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BitBltClip, CopiesOnlyWhereBothPixelsExist) {
  const BlitCase& c = GetParam();
  const Image src = numbered(4, 3);
  Image dst(5, 4, 0);
  BitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, RasterOp::SrcCopy);
  int written = 0;
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x) {
      const Color got = dst.pixel(x, y);
      const int sx = x - c.dx + c.sx;
      const int sy = y - c.dy + c.sy;
      const bool inside_block = x >= c.dx && y >= c.dy && x < c.dx + c.w && y < c.dy + c.h;
      // The loop visits only destination pixels, so the block and the source bounds are all that
      // is left to test. For negative_source, sx = x - 1 and sy = y - 2 leave columns 1 to 3 of
      // row 2, which makes 3 pixels.
      if (inside_block && src.contains(sx, sy)) {
        EXPECT_EQ(got, src.pixel(sx, sy)) << x << "," << y;
        ++written;
      } else {
        EXPECT_EQ(got, 0u) << x << "," << y;
      }
    }
  // The count is written by hand in each case, so a wrong prediction in the loop above cannot pass
  // by agreeing with itself.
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
    ASSERT_TRUE(uniform.uniform_pixel());
    ASSERT_FALSE(written.uniform_pixel());
    Image a = numbered(4, 3);
    Image b = numbered(4, 3);
    // The 5 x 5 block overhangs both images: the 3 x 2 source placed at (1, 1) reaches columns 1
    // to 3 and rows 1 to 2 of the 4 x 3 destination. The uniform source must be clipped to its own
    // size just like the written one.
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
  // Drawing through Cairo bypasses the image's own writers, so it has to be told. Without this
  // call it could go on answering with the uniform colour of the last fill.
  img.changed();
  EXPECT_FALSE(img.uniform_pixel());
  EXPECT_EQ(img.pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(img.pixel(1, 1), 0x0000FFu);
}

TEST(Image, ResizeKeepsTheTopLeftAndFillsTheRest) {
  Image img = numbered(4, 3);
  // Wider and shorter at once: row 2 is dropped, and columns 4 and 5 are new and take the fill
  // colour. Pixel (3, 1) stays 0x010204.
  img.resize(6, 2, 0x123456);
  ASSERT_EQ(img.width(), 6);
  ASSERT_EQ(img.height(), 2);
  EXPECT_EQ(img.pixel(3, 1), 0x010101u + (1 << 8) + 3);
  EXPECT_EQ(img.pixel(4, 0), 0x123456u);
  // One zero side is enough to make the image empty, and an empty image has no Cairo surface, so
  // callers must be ready for null.
  img.resize(0, 5, 0);
  EXPECT_TRUE(img.empty());
  EXPECT_EQ(img.surface(), nullptr);
}

TEST(Image, ASideLongerThanAnImageCanHaveIsRefusedAndTheImageKept) {
  Image img = numbered(4, 3);
  // The refusal has to come before anything is altered, since the old size and the last pixel are
  // checked afterwards. The limit itself is still allowed, as the final resize shows.
  EXPECT_THROW(img.resize(kMaxImageSide + 1, 2, 0), ImageTooLarge);
  EXPECT_THROW(img.resize(2, kMaxImageSide + 1, 0), ImageTooLarge);
  ASSERT_EQ(img.width(), 4);
  EXPECT_EQ(img.pixel(3, 2), 0x010101u + (2 << 8) + 3);
  img.resize(kMaxImageSide, 1, 0);
  EXPECT_EQ(img.width(), kMaxImageSide);
}

TEST(Image, ColoursRoundTripThroughCairoPixels) {
  // Colours carry red in the low byte and Cairo pixels carry it in the third, so 0x0000FF is
  // stored as 0xFF0000 and converted back on reading.
  Image img(1, 1, 0x0000FF);  // red in the application's colour layout
  // Cairo sees it as red too.
  EXPECT_EQ(img.row(0)[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.pixel(0, 0), 0x0000FFu);
}

// Whether (x, y) lies in one of the rectangles.
bool Covers(const std::vector<PixelRect>& rects, int x, int y) {
  // Right and bottom edges are exclusive, so a rectangle of width 1 covers one column.
  for (const PixelRect& r : rects)
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
  return false;
}

// Random pixels from a few values, so that some copies change nothing.
void Scribble(Image& img, std::mt19937& rng, int values) {
  // Both ends of the distribution are included, hence values - 1. With up to 5 values the largest
  // channel is 4 * 0x3F = 0xFC, so no channel carries into the next.
  std::uniform_int_distribution<int> pick(0, values - 1);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, 0x3F3F3Fu * pick(rng));
}

// Whatever pixels a copy changes lie in its damage; random copies, masks and
// fade steps (copy and mask again) among a few images.
TEST(BitBlt, DamageCoversEveryChangedPixel) {
  std::mt19937 rng(7);
  std::vector<Image> images;
  for (int i = 0; i < 3; ++i) {
    images.emplace_back(40 + static_cast<int>(rng() % 60), 40 + static_cast<int>(rng() % 60), 0);
    Scribble(images.back(), rng, 2);
  }
  for (int round = 0; round < 600; ++round) {
    Image& dst = images[rng() % images.size()];
    const Image& src = images[rng() % images.size()];
    Image before(dst.width(), dst.height(), 0);
    // The snapshot is taken before the damage is emptied and the step runs, so the comparison
    // below sees exactly what this round changed.
    BitBlt(before, 0, 0, dst.width(), dst.height(), dst, 0, 0, RasterOp::SrcCopy);
    dst.take_damage();
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0) {
      BitBlt(dst, static_cast<int>(rng() % 30) - 10, static_cast<int>(rng() % 30) - 10,
             static_cast<int>(rng() % 80), static_cast<int>(rng() % 80), src,
             static_cast<int>(rng() % 20) - 5, static_cast<int>(rng() % 20) - 5,
             rng() % 2 ? RasterOp::SrcAnd : RasterOp::SrcCopy);
    } else if (kind == 1) {
      // The mask is only 8 x 8, so clipping to the source confines the AND to the top-left corner
      // although the whole image is asked for.
      BitBlt(dst, 0, 0, dst.width(), dst.height(), Image(8, 8, 0x3F3F3Fu * (rng() % 4)), 0, 0,
             RasterOp::SrcAnd);
    } else if (&dst != &src) {
      // As a fade step does: the same whole copy again, then a mask.
      BitBlt(dst, 0, 0, dst.width(), dst.height(), src, 1, 2, RasterOp::SrcCopy);
      BitBlt(dst, 0, 0, dst.width(), dst.height(), Image(dst.width(), dst.height(), rng()), 0, 0,
             RasterOp::SrcAnd);
    }
    const std::vector<PixelRect> damage = dst.take_damage().rects();
    for (int y = 0; y < dst.height(); ++y)
      for (int x = 0; x < dst.width(); ++x) {
        // The check runs one way only: damage may include pixels that kept their value, but a
        // changed pixel outside it would stay stale on a screen repainted from it.
        if (dst.pixel(x, y) != before.pixel(x, y)) {
          ASSERT_TRUE(Covers(damage, x, y)) << "round " << round << " at " << x << "," << y;
        }
      }
  }
}

// Once an image holds a masked block of a source, the next fade steps repaint
// only the cells where the source has ink.
TEST(BitBlt, AFadeStepDamagesOnlyTheSourcesInk) {
  // Black pixels are no ink. Damage is rounded out to 8 x 8 cells, so the pixel (80, 10) stands
  // for the cell at (80, 8).
  Image src(100, 70, 0);
  // Two columns of ink: cells (40, 32) to (40, 56), one box; the cell (80, 8).
  src.set_pixel(40, 35, 0xFFFFFF);
  src.set_pixel(47, 60, 0xFFFFFF);
  src.set_pixel(80, 10, 0x010101);
  Image dst(100, 70, 0);
  BitBlt(dst, 0, 0, 100, 70, src, 0, 0, RasterOp::SrcCopy);
  BitBlt(dst, 0, 0, 100, 70, Image(100, 70, 0x0F0F0F), 0, 0, RasterOp::SrcAnd);
  // The first copy and mask only bring the image to the state a fade step starts from; their
  // damage is not what is measured.
  dst.take_damage();
  for (std::uint32_t mask : {0x1F1F1Fu, 0x3F3F3Fu}) {
    // An AND can only clear bits, so a brighter step cannot be made from the darker one before it:
    // the source is copied afresh and then masked. The copy briefly restores full brightness, yet
    // that must not widen the damage.
    BitBlt(dst, 0, 0, 100, 70, src, 0, 0, RasterOp::SrcCopy);
    BitBlt(dst, 0, 0, 100, 70, Image(100, 70, mask), 0, 0, RasterOp::SrcAnd);
    // The cell at (80, 8) is listed although its pixel, 0x010101, reads the same under each of the
    // masks: damage here follows the source's ink, not the change in value.
    EXPECT_EQ(dst.take_damage().rects(), (std::vector<PixelRect>{{80, 8, 8, 8}, {40, 32, 8, 32}}));
    EXPECT_EQ(dst.pixel(40, 35), mask);
  }
  // A copy from elsewhere in the source is no fade step: all it wrote.
  BitBlt(dst, 0, 0, 100, 70, src, 1, 0, RasterOp::SrcCopy);
  // Starting at source column 1 leaves 99 columns to copy, so column 99 of the destination is
  // neither written nor damaged.
  EXPECT_EQ(dst.take_damage().rects(), (std::vector<PixelRect>{{0, 0, 99, 70}}));
}

// What a derivation claims, checked pixel by pixel.
void ExpectDerivationHolds(const Image& img) {
  // A fatal assertion leaves only this helper, so the calling test carries on after a failure
  // here.
  ASSERT_TRUE(img.derivation());
  const Derivation& d = *img.derivation();
  // This is null once the source has changed or gone, in which case the offset and mask say
  // nothing about the pixels any more.
  const Image* source = d.current_source();
  ASSERT_NE(source, nullptr);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      ASSERT_TRUE(source->contains(x + d.x, y + d.y));
      // The mask is kept in Cairo's pixel layout, so the source colour is converted, masked and
      // converted back. Only the low 24 bits are compared.
      ASSERT_EQ(img.pixel(x, y),
                FromPixel(ToPixel(source->pixel(x + d.x, y + d.y)) & d.and_pixel & 0xFFFFFFu))
          << x << "," << y;
    }
}

TEST(Derivation, ACopyOfAWholeImageThenAMaskIsKnownBySource) {
  std::mt19937 rng(3);
  Image src(50, 40, 0);
  Scribble(src, rng, 5);
  Image dst(20, 10, 0);
  BitBlt(dst, 0, 0, 20, 10, src, 5, 7, RasterOp::SrcCopy);
  ASSERT_TRUE(dst.derivation());
  EXPECT_EQ(dst.derivation()->x, 5);
  EXPECT_EQ(dst.derivation()->y, 7);
  // All bits set means that no mask has been applied yet.
  EXPECT_EQ(dst.derivation()->and_pixel, 0xFFFFFFFFu);
  ExpectDerivationHolds(dst);
  const Image mask(20, 10, 0x7F3F1F);
  BitBlt(dst, 0, 0, 20, 10, mask, 0, 0, RasterOp::SrcAnd);
  BitBlt(dst, 0, 0, 20, 10, Image(20, 10, 0xF0F0F0), 0, 0, RasterOp::SrcAnd);
  // Successive masks combine into one: 0x7F3F1F & 0xF0F0F0 is 0x703010, which reads 0x103070 once
  // red and blue are swapped for the pixel layout.
  EXPECT_EQ(dst.derivation()->and_pixel & 0xFFFFFF, ToPixel(0x7F3F1F & 0xF0F0F0));
  ExpectDerivationHolds(dst);
  // A copy of the copy knows the first source.
  Image second(10, 10, 0);
  // The offsets add up: (3, 0) into dst and (5, 7) into src make (8, 7) into src, and the masks of
  // dst carry over. The helper proves this through the pixels.
  BitBlt(second, 0, 0, 10, 10, dst, 3, 0, RasterOp::SrcCopy);
  ASSERT_TRUE(second.derivation());
  EXPECT_EQ(second.derivation()->current_source(), &src);
  ExpectDerivationHolds(second);
  // Once the source changes the claim is void, for both.
  src.set_pixel(0, 0, 0x123456);
  // The record itself remains, only its source is no longer current. Code using a derivation must
  // therefore test both.
  EXPECT_EQ(dst.derivation()->current_source(), nullptr);
  EXPECT_EQ(second.derivation()->current_source(), nullptr);
}

TEST(Derivation, EndsWhenTheSourceGoesOrTheImageIsWrittenOtherwise) {
  Image dst(8, 8, 0);
  {
    Image src(8, 8, 0x010203);
    // A source of one colour gives no derivation, so one differing pixel is needed for the copy to
    // be traced to it.
    src.set_pixel(1, 1, 0xFFFFFF);
    BitBlt(dst, 0, 0, 8, 8, src, 0, 0, RasterOp::SrcCopy);
    ASSERT_NE(dst.derivation()->current_source(), nullptr);
    src.resize(9, 9, 0);
    EXPECT_EQ(dst.derivation()->current_source(), nullptr);
    BitBlt(dst, 0, 0, 8, 8, src, 0, 0, RasterOp::SrcCopy);
    ASSERT_NE(dst.derivation()->current_source(), nullptr);
  }
  // The record outlives the source object and must answer null here rather than hand out a
  // dangling pointer.
  EXPECT_EQ(dst.derivation()->current_source(), nullptr);  // the source is gone
  Image src(8, 8, 0);
  src.set_pixel(2, 2, 0x00FF00);
  BitBlt(dst, 0, 0, 8, 8, src, 0, 0, RasterOp::SrcCopy);
  // Writing to the copy, unlike changing its source, removes the record altogether.
  dst.set_pixel(0, 0, 0xFFFFFF);
  EXPECT_FALSE(dst.derivation());
  BitBlt(dst, 0, 0, 8, 8, src, 0, 0, RasterOp::SrcCopy);
  dst.fill(0x0000FF);
  EXPECT_FALSE(dst.derivation());
}

struct NoDerivationCase {
  const char* name;
  int dx, dy, w, h, sx, sy;
  RasterOp op;
  // Left out in most cases, which makes it false.
  bool uniform_source;
};

class NoDerivation : public ::testing::TestWithParam<NoDerivationCase> {};

// Only a copy that writes every pixel of the image, from within the source,
// says where the pixels came from.
TEST_P(NoDerivation, WhenNotEveryPixelComesFromTheSource) {
  const NoDerivationCase& c = GetParam();
  std::mt19937 rng(5);
  Image src(12, 12, 0);
  Scribble(src, rng, 4);
  if (c.uniform_source) src.fill(0x202020);
  Image dst(10, 10, 0);
  // With a source of mixed pixels this gives dst a derivation, since 10 x 10 from (1, 1) fits
  // inside 12 x 12. The AND with pixels must end it; the copy cases wipe it below so that they
  // cannot pass or fail on an old one.
  BitBlt(dst, 0, 0, 10, 10, src, 1, 1, RasterOp::SrcCopy);
  if (c.op == RasterOp::SrcCopy) dst.fill(0x010101);  // start afresh
  BitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, c.op);
  EXPECT_FALSE(dst.derivation());
}

// Each copy case misses by a little: part_of_the_image leaves column 0 alone, source_too_small
// would need 3 + 10 = 13 columns of 12, and source_outside_left has nothing for column 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoDerivation,
    ::testing::Values(
        NoDerivationCase{"part_of_the_image", 1, 0, 9, 10, 0, 0, RasterOp::SrcCopy},
        NoDerivationCase{"source_too_small", 0, 0, 10, 10, 3, 3, RasterOp::SrcCopy},
        NoDerivationCase{"source_outside_left", 0, 0, 10, 10, -1, 0, RasterOp::SrcCopy},
        NoDerivationCase{"uniform_copy", 0, 0, 10, 10, 0, 0, RasterOp::SrcCopy, true},
        NoDerivationCase{"and_with_pixels", 0, 0, 10, 10, 0, 0, RasterOp::SrcAnd},
        NoDerivationCase{"and_over_a_part", 0, 0, 5, 10, 0, 0, RasterOp::SrcAnd, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Random copies among a few images: whatever derivation stands, holds.
TEST(Derivation, HoldsThroughRandomCopies) {
  std::mt19937 rng(11);
  // The images are all made before the first copy, so the vector does not grow later and the
  // addresses by which sources are known stay put.
  std::vector<Image> images;
  for (int i = 0; i < 4; ++i) {
    images.emplace_back(20 + static_cast<int>(rng() % 20), 20 + static_cast<int>(rng() % 20), 0);
    Scribble(images.back(), rng, 4);
  }
  int held = 0;
  for (int round = 0; round < 2000; ++round) {
    Image& dst = images[rng() % images.size()];
    const Image& src = images[rng() % images.size()];
    switch (rng() % 5) {
      case 0:
        // Sides are at least 20, so these coordinates lie inside whichever image was drawn;
        // likewise the 40 x 40 mask below covers them all, as no side exceeds 39.
        dst.set_pixel(static_cast<int>(rng() % 20), static_cast<int>(rng() % 20),
                      rng() % 0x1000000);
        break;
      case 1:
        BitBlt(dst, 0, 0, dst.width(), dst.height(), Image(40, 40, rng() % 0x1000000), 0, 0,
               RasterOp::SrcAnd);
        break;
      default:
        BitBlt(dst, 0, 0, dst.width(), dst.height(), src, static_cast<int>(rng() % 4),
               static_cast<int>(rng() % 4), RasterOp::SrcCopy);
    }
    // All images are checked, not just dst, because writing dst may void claims that others make
    // about it.
    for (const Image& img : images)
      if (img.derivation() && img.derivation()->current_source()) {
        ExpectDerivationHolds(img);
        ++held;
      }
  }
  // Rounds without a current source check nothing, so this keeps the test from passing
  // empty-handed.
  EXPECT_GT(held, 100);  // the property was put to the test
}

TEST(Image, AFillDamagesTheImageOnlyWhenItChangesIt) {
  Image img(40, 30, 0x111111);
  img.take_damage();
  // Filling with the colour already there changes no pixel and must not cause a repaint.
  img.fill(0x111111);
  EXPECT_TRUE(img.take_damage().empty());
  img.fill(0x222222);
  EXPECT_EQ(img.take_damage().rects(), (std::vector<PixelRect>{{0, 0, 40, 30}}));
  img.set_pixel(39, 29, 0x333333);
  EXPECT_EQ(img.take_damage().rects(), (std::vector<PixelRect>{{39, 29, 1, 1}}));
}

// A plain copy of an image's pixels, kept by hand alongside it.
struct PixelModel {
  // Pixels lie row by row, w * h of them, and at() does no bounds check.
  int w = 0, h = 0;
  std::vector<Color> px;
  Color at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
  Color& at(int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; }
};

PixelModel ModelOf(const Image& img) {
  PixelModel m{img.width(), img.height(), {}};
  // Rows outside, columns inside: push_back has to follow the y * w + x order that at() reads.
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) m.px.push_back(img.pixel(x, y));
  return m;
}

// Whole copies, masks and fade steps need not write pixels at once; whatever
// happens to the source afterwards (written pixel by pixel, filled, drawn on
// by Cairo, blitted into, resized, replaced), each image reads back the
// pixels a plain model says, through pixel(), row() and Cairo alike.
TEST(Image, EveryImageKeepsItsOwnPixelsWhateverHappensToWhatItWasCopiedFrom) {
  std::mt19937 rng(23);
  std::vector<Image> images;
  std::vector<PixelModel> models;
  for (int i = 0; i < 4; ++i) {
    images.emplace_back(8 + static_cast<int>(rng() % 8), 8 + static_cast<int>(rng() % 8), 0);
    Scribble(images.back(), rng, 4);
    models.push_back(ModelOf(images.back()));
  }
  auto colour = [&] { return static_cast<Color>(rng() % 0x1000000); };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t di = rng() % images.size();
    const std::size_t si = rng() % images.size();
    Image& dst = images[di];
    PixelModel& m = models[di];
    switch (rng() % 9) {
      case 0: {
        const int x = static_cast<int>(rng() % static_cast<unsigned>(m.w));
        const int y = static_cast<int>(rng() % static_cast<unsigned>(m.h));
        const Color c = colour();
        dst.set_pixel(x, y, c);
        m.at(x, y) = c;
        break;
      }
      case 1: {
        const Color c = colour();
        dst.fill(c);
        std::fill(m.px.begin(), m.px.end(), c);
        break;
      }
      case 2: {  // Cairo draws a block onto the image
        const int x = static_cast<int>(rng() % static_cast<unsigned>(m.w));
        const int y = static_cast<int>(rng() % static_cast<unsigned>(m.h));
        const Color c = colour();
        cairo_t* cr = cairo_create(dst.surface());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                             ((c >> 16) & 0xFF) / 255.0);
        // The block may overhang the right or bottom edge. Cairo clips it, changed() receives it
        // unclipped, and the model clips it by hand. Whole coordinates keep the edges free of
        // blending, so the model can store the plain colour.
        cairo_rectangle(cr, x, y, 3, 2);
        cairo_fill(cr);
        cairo_destroy(cr);
        dst.changed(PixelRect{x, y, 3, 2});
        for (int yy = y; yy < std::min(y + 2, m.h); ++yy)
          for (int xx = x; xx < std::min(x + 3, m.w); ++xx) m.at(xx, yy) = c;
        break;
      }
      case 3: {  // a mask over the whole image
        const Color c = colour();
        BitBlt(dst, 0, 0, m.w, m.h, Image(m.w, m.h, c), 0, 0, RasterOp::SrcAnd);
        // Masking colours matches masking Cairo pixels, because the two layouts only swap whole
        // bytes.
        for (Color& p : m.px) p &= c;
        break;
      }
      case 4: {
        const int w = 8 + static_cast<int>(rng() % 8), h = 8 + static_cast<int>(rng() % 8);
        const Color c = colour();
        // The old size is still in m here, so the overlap can be copied into the new model before
        // it replaces the old.
        dst.resize(w, h, c);
        PixelModel next{w, h, std::vector<Color>(static_cast<std::size_t>(w * h), c)};
        for (int y = 0; y < std::min(h, m.h); ++y)
          for (int x = 0; x < std::min(w, m.w); ++x) next.at(x, y) = m.at(x, y);
        m = std::move(next);
        break;
      }
      case 5:  // replaced by a new image
        // The object stays at the same address with new contents, so images copied from it must
        // not take their pending pixels from the newcomer.
        dst = Image(m.w, m.h, 0x445566);
        std::fill(m.px.begin(), m.px.end(), 0x445566u);
        break;
      default: {  // copies, mostly of a whole image from within another
        if (si == di) break;
        const Image& src = images[si];
        const PixelModel& sm = models[si];
        const bool whole = rng() % 4 != 0;
        const int sx = static_cast<int>(rng() % 4), sy = static_cast<int>(rng() % 4);
        const int dx = whole ? 0 : static_cast<int>(rng() % 3);
        const RasterOp op = rng() % 5 == 0 ? RasterOp::SrcAnd : RasterOp::SrcCopy;
        BitBlt(dst, dx, 0, m.w, m.h, src, sx, sy, op);
        PixelModel next = m;
        for (int y = 0; y < m.h; ++y)
          for (int x = dx; x < m.w; ++x) {
            const int fx = x - dx + sx, fy = y + sy;
            // Where the source runs out the destination keeps its pixel: from a source 8 wide with
            // sx = 3, only columns 0 to 4 are written when dx is 0.
            if (fx >= sm.w || fy >= sm.h) continue;
            next.at(x, y) = op == RasterOp::SrcCopy ? sm.at(fx, fy) : (m.at(x, y) & sm.at(fx, fy));
          }
        m = std::move(next);
      }
    }
    // Read each image a different way in turn; reading may write pending pixels.
    for (std::size_t i = 0; i < images.size(); ++i) {
      const Image& img = images[i];
      const PixelModel& want = models[i];
      ASSERT_EQ(img.width(), want.w);
      ASSERT_EQ(img.height(), want.h);
      // Each image is read once in 7 rounds, on a different round from the others, while its size
      // is checked every round.
      if ((round + i) % 7 != 0) continue;  // leave most pending for a while
      // The way moves on with each reading of an image: image 0 is read by pixel() in round 0, by
      // row() in round 7 and through Cairo in round 14.
      const int way = static_cast<int>((round / 7 + i) % 3);
      for (int y = 0; y < want.h; ++y) {
        const std::uint32_t* r = way == 1 ? img.row(y) : nullptr;
        // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
        const auto* data = way == 2 ? reinterpret_cast<const std::uint32_t*>(
                                          cairo_image_surface_get_data(img.surface()) +
                                          y * cairo_image_surface_get_stride(img.surface()))
                                    : nullptr;
        for (int x = 0; x < want.w; ++x) {
          const Color got = way == 0   ? img.pixel(x, y)
                            : way == 1 ? FromPixel(r[x] & 0xFFFFFFu)
                                       : FromPixel(data[x] & 0xFFFFFFu);
          ASSERT_EQ(got, want.at(x, y))
              << "round " << round << " image " << i << " at " << x << "," << y << " read " << way;
        }
      }
    }
  }
}

}  // namespace
}  // namespace toolkit
