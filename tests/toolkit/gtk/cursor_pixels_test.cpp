#include "toolkit/gtk/cursor_pixels.h"

#include <gtest/gtest.h>

namespace {

// One pixel of each mask combination in a row: what the screen would show.
TEST(CursorArgbTest, MaskPairsBecomeArgb) {
  toolkit::CursorImage c;
  c.width = 4;
  c.height = 1;
  //             pixel: 0     1     2     3
  // AND:               1     0     0     1
  // XOR:               0     0     1     1
  c.and_mask = {0b10010000};
  c.xor_mask = {0b00110000};
  const std::vector<std::uint32_t> want = {
      0x00000000u,  // screen unchanged: transparent
      0xFF000000u,  // black
      0xFFFFFFFFu,  // white
      0xFF000000u,  // inverted screen, shown black
  };
  EXPECT_EQ(toolkit::gtk::CursorArgb(c), want);
}

TEST(CursorArgbTest, RowsArePaddedToWholeBytes) {
  // 10 pixels a row take 2 bytes; the second row's first pixel is white.
  toolkit::CursorImage c;
  c.width = 10;
  c.height = 2;
  c.and_mask = {0xFF, 0xFF, 0x7F, 0xFF};
  c.xor_mask = {0x00, 0x00, 0x80, 0x00};
  const auto argb = toolkit::gtk::CursorArgb(c);
  ASSERT_EQ(argb.size(), 20u);
  EXPECT_EQ(argb[10], 0xFFFFFFFFu);
  for (int i = 0; i < 20; ++i) {
    if (i == 10) continue;
    EXPECT_EQ(argb[i], 0u) << i;
  }
}

TEST(CursorArgbTest, InvisibleCursorIsAllTransparent) {
  const auto argb = toolkit::gtk::CursorArgb(toolkit::CursorImage::Invisible());
  ASSERT_EQ(argb.size(), 32u * 32u);
  for (std::uint32_t p : argb) EXPECT_EQ(p, 0u);
}

}  // namespace
