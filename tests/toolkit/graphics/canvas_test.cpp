#include "toolkit/graphics/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace toolkit {
namespace {

// A fade step's picture (a copy of a block of another image, ANDed with a
// mask) put on a Cairo image surface: what lands is what the picture's own
// pixels would give, whether it is put straight from its source or not.
struct ComposeCase {
  const char* name;
  cairo_format_t format;
  int shift_x, shift_y;  // the context's translation
  PixelRect clip;        // user space
  PixelRect part;        // of the picture
  bool source_changed;   // after the step: the picture holds its own pixels
};

class CanvasCompose : public ::testing::TestWithParam<ComposeCase> {};

std::vector<std::uint32_t> Put(const ComposeCase& c, const Image& picture) {
  cairo_surface_t* target = cairo_image_surface_create(c.format, 64, 48);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_translate(cr, c.shift_x, c.shift_y);
  cairo_rectangle(cr, c.clip.x, c.clip.y, c.clip.width, c.clip.height);
  cairo_clip(cr);
  CairoCanvas canvas(cr);
  canvas.put_image(picture, 3, 2, c.part);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target));
  const int stride = cairo_image_surface_get_stride(target) / 4;
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint32_t p = data[y * stride + x];
      if (c.format == CAIRO_FORMAT_RGB24) p &= 0xFFFFFFu;
      pixels.push_back(p);
    }
  cairo_surface_destroy(target);
  return pixels;
}

TEST_P(CanvasCompose, PutsWhatThePicturesOwnPixelsWouldGive) {
  const ComposeCase& c = GetParam();
  std::mt19937 rng(11);
  Image source(50, 40, 0);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) source.set_pixel(x, y, rng() & 0xFFFFFFu);
  Image picture(30, 20, 0);
  BitBlt(picture, 0, 0, 30, 20, source, 6, 9, RasterOp::SrcCopy);
  BitBlt(picture, 0, 0, 30, 20, Image(30, 20, 0x5FA07F), 0, 0, RasterOp::SrcAnd);
  ASSERT_TRUE(picture.derivation() && picture.derivation()->current_source());
  if (c.source_changed) source.set_pixel(7, 10, 0x123456);

  // The same pixels in an image known by nothing else.
  Image plain(30, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) plain.set_pixel(x, y, picture.pixel(x, y));
  ASSERT_FALSE(plain.derivation());
  EXPECT_EQ(Put(c, picture), Put(c, plain));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasCompose,
    ::testing::Values(
        ComposeCase{"whole", CAIRO_FORMAT_RGB24, 0, 0, {0, 0, 64, 48}, {0, 0, 30, 20}, false},
        ComposeCase{"with_alpha", CAIRO_FORMAT_ARGB32, 0, 0, {0, 0, 64, 48}, {0, 0, 30, 20}, false},
        ComposeCase{"shifted_and_clipped",
                    CAIRO_FORMAT_RGB24,
                    10,
                    -1,
                    {5, 4, 17, 9},
                    {2, 3, 25, 15},
                    false},
        ComposeCase{"over_the_surface_edge",
                    CAIRO_FORMAT_RGB24,
                    40,
                    35,
                    {-50, -50, 200, 200},
                    {0, 0, 30, 20},
                    false},
        ComposeCase{"source_changed_since",
                    CAIRO_FORMAT_RGB24,
                    4,
                    4,
                    {0, 0, 64, 48},
                    {0, 0, 30, 20},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toolkit
