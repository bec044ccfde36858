// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "e2e/harness/x_observer.h"
#include "toolkit/canvas.h"
#include "toolkit/image.h"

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
    canvas.fill(clip, 0);
    const PixelRect at{kX, kY, shown.width(), shown.height()};
    const PixelRect part = toolkit::Intersect(clip, at);
    if (!part.empty())
      canvas.put_image(shown, at.x, at.y, {part.x - at.x, part.y - at.y, part.width, part.height});
  }
  void key_down(int, int) override {}
  void mouse_down(int, int, double, double) override {}
  void mouse_up(int, int, double, double) override {}
  void mouse_move(int, int, double, double) override {}
  void close_requested() override {}

  static constexpr int kX = 10, kY = 20;
  Image shown{100, 80, 0};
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
        const toolkit::Color c =
            host_.shown.pixel(area.x + x - ImageHost::kX, area.y + y - ImageHost::kY);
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

  void fade_step(std::uint32_t mask, int sx, int sy) {
    BitBlt(host_.shown, 0, 0, 100, 80, source_, sx, sy, RasterOp::SrcCopy);
    BitBlt(host_.shown, 0, 0, 100, 80, Image(100, 80, mask), 0, 0, RasterOp::SrcAnd);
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

}  // namespace
