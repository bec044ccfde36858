/*
 * Checks picture boxes that hold an image of only their middle part when the whole would exceed a
 * limit. Sizes are set in twips, while limits and held rectangles are in pixels, and a held
 * rectangle says where the image lies within its box. Three boxes of equal design allow
 * comparison: one holds everything and serves as the reference for printing and copying in the
 * others. The last test follows a single pixel from the image to the window and through a change
 * of the held part.
 */
#include "toolkit/controls/picture_box.h"

#include <gtest/gtest.h>

#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

// 15 twips a pixel on the headless screen.
constexpr float kTwips = 15;

// All three boxes share one place and size, so the same box coordinates mean the same spot in
// each.
class Boxes : public Form {
 public:
  explicit Boxes(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 600 * kTwips, 400 * kTwips},
                  .Caption = "boxes",
                  .BackColor = 0x000080,
                  .style = WindowStyle::Borderless}) {}

  PictureBox whole{*this, "whole", design()};
  PictureBox part{*this, "part", design()};
  PictureBox other{*this, "other", design()};

 private:
  // In pixels the box is 200 by 100 and stands at (10, 20). The black background lets the tests
  // take a nonzero pixel as ink.
  static PictureBoxDesign design() {
    return {.geometry = {10 * kTwips, 20 * kTwips, 200 * kTwips, 100 * kTwips},
            .BackColor = 0x000000,
            .ForeColor = 0xFFFFFF,
            .font = {.Name = "serif", .Size = 40}};
  }
};

class PictureBoxPart : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  Boxes form{runtime};
};

struct HoldCase {
  const char* name;
  int box_w, box_h;    // pixels
  int hold_w, hold_h;  // 0: the default
  // Position within the box and size of the image, in pixels.
  PixelRect held;
};

class PictureBoxHold : public PictureBoxPart, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(PictureBoxHold, KeepsTheMiddleOfTheBox) {
  const HoldCase& c = GetParam();
  // The limit is set before the size, so it already applies as the box grows; a zero leaves the
  // default limit in place.
  if (c.hold_w > 0) form.part.hold_at_most(c.hold_w, c.hold_h);
  form.part.Width(c.box_w * kTwips);
  form.part.Height(c.box_h * kTwips);
  EXPECT_EQ(form.part.image_rect(), c.held);
  EXPECT_EQ(form.part.image().width(), c.held.width);
  EXPECT_EQ(form.part.image().height(), c.held.height);
  EXPECT_EQ(form.part.Width(), c.box_w * kTwips) << "the box keeps its size";
}

// The offset is half of what is left out, rounded down: for too_high (1001 - 300) / 2 gives 350,
// and for longer_than_an_image (40000 - 32767) / 2 gives 3616. In too_much_memory the width
// shrinks to 16384 while the height stays 4096, so x is (30000 - 16384) / 2 = 6808.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureBoxHold,
    ::testing::Values(HoldCase{"fits", 200, 100, 300, 300, {0, 0, 200, 100}},
                      HoldCase{"exactly", 300, 300, 300, 300, {0, 0, 300, 300}},
                      HoldCase{"too_high", 200, 1001, 300, 300, {0, 350, 200, 300}},
                      HoldCase{"too_wide_and_high", 5000, 4000, 300, 200, {2350, 1900, 300, 200}},
                      // What an image can hold, without being told.
                      HoldCase{"longer_than_an_image", 40000, 10, 0, 0, {3616, 0, 32767, 10}},
                      // Memory: the longer side gives way.
                      HoldCase{"too_much_memory", 30000, 4096, 0, 0, {6808, 0, 16384, 4096}}),
    [](const auto& info) { return std::string(info.param.name); });

// Printing and copying go by the box's own pixels, whatever part is held.
TEST_F(PictureBoxPart, DrawsAndCopiesInTheBoxesOwnPixels) {
  form.part.hold_at_most(60, 40);
  form.other.hold_at_most(120, 30);
  for (PictureBox* box : {&form.whole, &form.part}) {
    box->Cls();
    box->Print("永永永\r\n永永永");
  }
  const PixelRect held = form.part.image_rect();
  ASSERT_EQ(held, (PixelRect{70, 30, 60, 40}));
  // Two blank images would also match, so the ink is counted to prove that the text reached the
  // held part.
  int ink = 0;
  for (int y = 0; y < held.height; ++y)
    for (int x = 0; x < held.width; ++x) {
      // Adding the held offset turns an image pixel of part into the box pixel that whole stores
      // directly: (0, 0) here is (70, 30) there.
      ASSERT_EQ(form.part.image().pixel(x, y), form.whole.image().pixel(x + held.x, y + held.y))
          << x << "," << y;
      ink += form.part.image().pixel(x, y) != 0;
    }
  EXPECT_GT(ink, 20) << "text lies in the middle";

  // A colour to recognise the pixels that the copy leaves alone.
  form.other.image_for_drawing().fill(0x123456);
  // The copy names the full 200 by 100 box on both sides, although neither image is that large.
  BitBlt(form.other.hDC(), 0, 0, 200, 100, form.part.hDC(), 0, 0, SRCCOPY);
  const PixelRect to = form.other.image_rect();
  ASSERT_EQ(to, (PixelRect{40, 35, 120, 30}));
  for (int y = 0; y < to.height; ++y)
    for (int x = 0; x < to.width; ++x) {
      const int bx = x + to.x, by = y + to.y;
      // Only box pixels held by both sides can be copied: x from 70 to 129 and y from 35 to 64.
      // The rest of other keeps its fill.
      const bool both =
          bx >= held.x && bx < held.x + held.width && by >= held.y && by < held.y + held.height;
      ASSERT_EQ(form.other.image().pixel(x, y), both ? form.whole.image().pixel(bx, by) : 0x123456u)
          << bx << "," << by;
    }
}

TEST_F(PictureBoxPart, ShowsTheHeldPartInItsPlaceAndKeepsItWhenThePartMoves) {
  // The other two boxes stand in the same place, so they are hidden to leave part alone on the
  // window.
  form.whole.Visible(false);
  form.other.Visible(false);
  form.part.hold_at_most(60, 40);
  form.Show();
  HeadlessWindow& w = *backend.windows()[0];
  form.show_drawing();
  // Drops what the first showing invalidated, so that only the pixel set next is counted.
  w.invalidated.clear();
  // Box pixel (100, 50): image pixel (30, 20); the box stands at (10, 20).
  form.part.image_for_drawing().set_pixel(30, 20, 0xFFFFFF);
  form.show_drawing();
  // Window position is box position plus held offset plus image pixel: 10 + 70 + 30 = 110 and 20 +
  // 30 + 20 = 70.
  EXPECT_EQ(w.invalidated, (std::vector<PixelRect>{{110, 70, 1, 1}}));
  EXPECT_EQ(w.snapshot().pixel(110, 70), 0xFFFFFFu);
  EXPECT_EQ(w.snapshot().pixel(111, 70), 0u);

  // A larger part: the pixel stays where it was in the box.
  form.part.hold_at_most(100, 80);
  ASSERT_EQ(form.part.image_rect(), (PixelRect{50, 10, 100, 80}));
  // The held part now starts at (50, 10), so box pixel (100, 50) has moved from image pixel (30,
  // 20) to (50, 40).
  EXPECT_EQ(form.part.image().pixel(50, 40), 0xFFFFFFu);
  form.show_drawing();
  EXPECT_EQ(w.snapshot().pixel(110, 70), 0xFFFFFFu);
}

}  // namespace
}  // namespace toolkit
