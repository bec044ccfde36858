// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>

#include "e2e/harness/x_observer.h"
#include "toolkit/graphics/canvas.h"
#include "toolkit/graphics/image.h"

namespace {

using gtk_test::PumpUntil;
using gtk_test::Server;
using toolkit::BitBlt;
using toolkit::Image;
using toolkit::PixelRect;
using toolkit::RasterOp;

// Shows one image at a fixed place on black.
class ImageHost : public toolkit::WindowHost {
 public:
  void paint(toolkit::Canvas& canvas, const PixelRect& clip) override {
    // Black only around the picture, as a form paints its background.
    const PixelRect at{kX, kY, shown.width(), shown.height()};
    const int right = at.x + at.width, bottom = at.y + at.height;
    for (const PixelRect& r : {PixelRect{clip.x, clip.y, clip.width, at.y - clip.y},
                               PixelRect{clip.x, bottom, clip.width, clip.y + clip.height - bottom},
                               PixelRect{clip.x, at.y, at.x - clip.x, at.height},
                               PixelRect{right, at.y, clip.x + clip.width - right, at.height}})
      if (r.width > 0 && r.height > 0) canvas.fill(toolkit::Intersect(r, clip), 0);
    const PixelRect part = toolkit::Intersect(clip, at);
    if (!part.empty())
      canvas.put_image(shown, at.x, at.y, {part.x - at.x, part.y - at.y, part.width, part.height});
    // Something else painted over the picture, as a control above it would.
    if (cover) canvas.fill(toolkit::Intersect(*cover, clip), 0x00FF8000);
  }
  void key_down(int, int) override {}
  void mouse_down(int, int, double, double) override {}
  void mouse_up(int, int, double, double) override {}
  void mouse_move(int, int, double, double) override {}
  void close_requested() override {}

  static constexpr int kX = 10, kY = 20;
  Image shown{100, 80, 0};
  std::optional<PixelRect> cover;
};

void Randomize(Image& img, std::mt19937& rng) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, rng() & 0xFFFFFF);
}

class ImagePaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = gtk_test::NewBackend();
    observer_ = std::make_unique<e2e::XObserver>(Server().display_name());
    window_ = backend_->create_window(host_, toolkit::WindowStyle::Borderless);
    window_->set_title("image paint");
    window_->set_geometry({0, 0, 200, 150});
    window_->set_visible(true);
    ASSERT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(window_->handle()); }));
    Randomize(source_, rng_);
  }

  // How many pixels of the window's `area` differ from what the image holds.
  long mismatches(const PixelRect& area) {
    const e2e::RgbImage shot = observer_->screenshot({area.x, area.y, area.width, area.height});
    long wrong = 0;
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) {
        const bool covered =
            host_.cover &&
            !toolkit::Intersect(*host_.cover, {area.x + x, area.y + y, 1, 1}).empty();
        const toolkit::Color c =
            covered ? 0x0080FFu
                    : host_.shown.pixel(area.x + x - ImageHost::kX, area.y + y - ImageHost::kY);
        const e2e::Rgb want{static_cast<std::uint8_t>(c & 0xFF),
                            static_cast<std::uint8_t>((c >> 8) & 0xFF),
                            static_cast<std::uint8_t>((c >> 16) & 0xFF)};
        if (!(shot.at(x, y) == want)) ++wrong;
      }
    return wrong;
  }

  // Repaints `area` and waits until the screen shows the image there.
  ::testing::AssertionResult shows_image(const PixelRect& area) {
    window_->invalidate(area);
    window_->update();
    if (PumpUntil(*backend_, [&] { return mismatches(area) == 0; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches(area) << " pixels differ";
  }

  // Repaints what the image says changed, as a form does, and waits until
  // the whole picture is right.
  ::testing::AssertionResult shows_its_damage() {
    for (const PixelRect& r : host_.shown.take_damage().rects())
      window_->invalidate({r.x + ImageHost::kX, r.y + ImageHost::kY, r.width, r.height});
    window_->update();
    if (PumpUntil(*backend_, [&] { return mismatches(whole_) == 0; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches(whole_) << " pixels differ";
  }

  void fade_step(std::uint32_t mask, int sx, int sy) { fade_step(source_, mask, sx, sy); }
  void fade_step(const Image& source, std::uint32_t mask, int sx, int sy) {
    BitBlt(host_.shown, 0, 0, 100, 80, source, sx, sy, RasterOp::SrcCopy);
    BitBlt(host_.shown, 0, 0, 100, 80, Image(100, 80, mask), 0, 0, RasterOp::SrcAnd);
  }

  // Ink in two columns of text, shades and all, black between and around.
  static Image SparseSource(const std::vector<PixelRect>& columns) {
    Image img(130, 95, 0);
    std::mt19937 rng(29);
    for (const PixelRect& column : columns)
      for (int y = column.y; y < column.y + column.height; ++y)
        for (int x = column.x; x < column.x + column.width; ++x)
          if (rng() % 3 != 0)
            img.set_pixel(x, y, (rng() % 2) ? 0xFFFFFF : 0x010101 * (rng() % 256));
    return img;
  }

  // Ink holding every grey from black to white, as anti-aliased white text
  // on black does, black around it.
  static Image AllGreysSource() {
    Image img(130, 95, 0);
    int grey = 0;
    for (const PixelRect& column : {PixelRect{12, 6, 17, 70}, PixelRect{50, 20, 11, 64}})
      for (int y = column.y; y < column.y + column.height; ++y)
        for (int x = column.x; x < column.x + column.width; ++x)
          img.set_pixel(x, y, 0x010101u * static_cast<std::uint32_t>(grey++ % 256));
    return img;
  }

  const PixelRect whole_{ImageHost::kX, ImageHost::kY, 100, 80};
  std::mt19937 rng_{17};
  Image source_{130, 95, 0};
  ImageHost host_;
  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<toolkit::NativeWindow> window_;
};

// Fade steps are composed by the X server from its copy of the source: what
// reaches the screen must be exactly the image's pixels, bit for bit.
TEST_F(ImagePaintTest, FadeStepsShowTheImagesOwnPixels) {
  for (std::uint32_t mask : {0x000000u, 0x020202u, 0x7F7F7Fu, 0xFCFCFCu, 0x3F80FFu, 0xFFFFFFu}) {
    fade_step(mask, 7, 5);
    ASSERT_TRUE(host_.shown.derivation());
    EXPECT_TRUE(shows_image(whole_)) << std::hex << mask;
  }
  // Part of the picture only.
  fade_step(0x5A5A5A, 7, 5);
  EXPECT_TRUE(shows_image({30, 40, 17, 9}));
}

TEST_F(ImagePaintTest, AChangedSourceIsNeverShownThroughAnOlderImage) {
  fade_step(0x7F7F7F, 3, 2);
  ASSERT_TRUE(shows_image(whole_));
  // The source changes after the copy: the image keeps its own pixels.
  Randomize(source_, rng_);
  ASSERT_FALSE(host_.shown.derivation() && host_.shown.derivation()->current_source());
  EXPECT_TRUE(shows_image(whole_));
  // A new step from the changed source shows the new pixels.
  fade_step(0xC0C0C0, 3, 2);
  EXPECT_TRUE(shows_image(whole_));
  // Written over otherwise: no derivation, the pixels go as they are.
  host_.shown.set_pixel(5, 5, 0x00FF00);
  EXPECT_TRUE(shows_image(whole_));
}

// Steps of a saying with black around its ink are composed on the server
// from the ink alone once the window shows a step of it; what the window
// showed before, or what was painted over it since, must never show through
// the black.
TEST_F(ImagePaintTest, TheBlackAroundTheInkIsBlackWhateverTheWindowShowedBefore) {
  const Image sparse = SparseSource({{20, 10, 14, 60}, {61, 30, 9, 21}});
  // Random pixels on the screen where the steps will go.
  Randomize(host_.shown, rng_);
  ASSERT_TRUE(shows_image(whole_));
  for (std::uint32_t mask : {0x000000u, 0x050505u, 0x7F7F7Fu, 0xFFFFFFu, 0xFCFCFCu, 0x020202u}) {
    fade_step(sparse, mask, 7, 5);
    EXPECT_TRUE(shows_its_damage()) << std::hex << mask;
  }
  // The same saying from elsewhere in it: the ink moves on the screen.
  fade_step(sparse, 0xF0F0F0, 9, 5);
  EXPECT_TRUE(shows_its_damage());
  fade_step(sparse, 0xC0C0C0, 9, 5);
  EXPECT_TRUE(shows_its_damage());
  // Painted over between steps, then uncovered and repainted whole.
  host_.cover = PixelRect{40, 30, 50, 40};
  ASSERT_TRUE(shows_image(whole_));
  host_.cover.reset();
  fade_step(sparse, 0xA0A0A0, 9, 5);
  EXPECT_TRUE(shows_image(whole_));
  // Another image where the saying was, then the saying again.
  fade_step(0x3F3F3F, 0, 0);
  ASSERT_TRUE(shows_its_damage());
  fade_step(sparse, 0x808080, 9, 5);
  EXPECT_TRUE(shows_its_damage());
  // The next saying at the same place, its ink elsewhere.
  const Image next = SparseSource({{40, 50, 30, 12}});
  fade_step(next, 0xFFFFFF, 9, 5);
  EXPECT_TRUE(shows_its_damage());
  fade_step(next, 0x0F0F0F, 9, 5);
  EXPECT_TRUE(shows_its_damage());
}

// The grey masks of a fade, tick by tick, in and then out, counted as the
// display counts them: floor(share * 255) with the share stepped by 0.01.
std::vector<std::uint32_t> FadeMasks() {
  std::vector<std::uint32_t> masks;
  double share = 0;
  for (int tick = 0; tick <= 100; ++tick, share += 0.01)
    masks.push_back(0x010101u *
                    static_cast<std::uint32_t>(std::min(255.0, std::floor(share * 255))));
  share = 1;
  for (int tick = 0; tick <= 100; ++tick, share -= 0.01)
    masks.push_back(0x010101u * static_cast<std::uint32_t>(std::max(0.0, std::floor(share * 255))));
  return masks;
}

// A saying of greys only is composed a byte a pixel; every tick of its fade
// must still reach the screen bit for bit, whether the step is composed whole
// or from the ink alone onto what the window already shows.
TEST_F(ImagePaintTest, EveryTickOfAGreyFadeShowsTheImagesOwnPixels) {
  const Image greys = AllGreysSource();
  Randomize(host_.shown, rng_);
  ASSERT_TRUE(shows_image(whole_));
  for (std::uint32_t mask : FadeMasks()) {
    fade_step(greys, mask, 7, 5);
    ASSERT_TRUE(shows_its_damage()) << std::hex << mask;
  }
  // Composed whole again at each of a few levels: a part was painted over,
  // then the part alone is repainted.
  for (std::uint32_t mask : {0x000000u, 0x010101u, 0x808080u, 0xFEFEFEu, 0xFFFFFFu}) {
    fade_step(greys, mask, 7, 5);
    ASSERT_TRUE(shows_its_damage()) << std::hex << mask;
    const PixelRect part{27, 41, 23, 31};
    host_.cover = part;
    ASSERT_TRUE(shows_image(part));
    host_.cover.reset();
    EXPECT_TRUE(shows_image(part)) << std::hex << mask;
    EXPECT_TRUE(shows_image(whole_)) << std::hex << mask;
  }
}

// What cannot be held a byte a pixel takes the full-colour way, and a grey
// saying after a coloured one (or the other way round) never shows the
// other's pixels.
TEST_F(ImagePaintTest, ColourInTheSourceOrTheMaskTakesTheFullColourWay) {
  const Image greys = AllGreysSource();
  Image one_coloured = AllGreysSource();
  one_coloured.set_pixel(60, 80, 0x010203);
  struct Step {
    const Image* source;
    std::uint32_t mask;
  };
  for (const Step& step :
       {Step{&greys, 0x7F7F7F}, Step{&greys, 0x3F80FF}, Step{&greys, 0xC0C0C0},
        Step{&one_coloured, 0x7F7F7F}, Step{&one_coloured, 0xFFFFFF}, Step{&greys, 0x5A5A5A},
        Step{&source_, 0xA0A0A0}, Step{&greys, 0xFFFFFF}, Step{&greys, 0x0F0F0F}}) {
    fade_step(*step.source, step.mask, 7, 5);
    EXPECT_TRUE(shows_its_damage()) << std::hex << step.mask;
    EXPECT_TRUE(shows_image(whole_)) << std::hex << step.mask;
  }
}

}  // namespace
