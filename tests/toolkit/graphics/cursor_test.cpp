/*
 * Pins down when a cursor counts as invisible: AND bits all set, XOR bits all clear, and a single
 * differing bit is enough to end it.
 */
#include "toolkit/graphics/cursor.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(CursorImage, TheInvisibleCursorLeavesEveryPixelUnchanged) {
  const CursorImage c = CursorImage::Invisible();
  EXPECT_EQ(c.width, 32);
  EXPECT_EQ(c.height, 32);
  EXPECT_EQ(c.hot_x, 0);
  EXPECT_EQ(c.hot_y, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      ASSERT_TRUE(c.and_bit(x, y));
      ASSERT_FALSE(c.xor_bit(x, y));
    }
  EXPECT_TRUE(c.invisible());
}

TEST(CursorImage, OneVisiblePixelIsNotInvisible) {
  CursorImage c = CursorImage::Invisible();
  // Each row takes 4 bytes with the leftmost pixel in the high bit, so bit 0 of byte 127 is pixel
  // (31, 31).
  c.xor_mask[4 * 31 + 3] = 0x01;  // the bottom-right pixel inverts
  EXPECT_TRUE(c.xor_bit(31, 31));
  EXPECT_FALSE(c.invisible());
  c = CursorImage::Invisible();
  c.and_mask[0] = 0x7F;  // the top-left pixel turns black
  EXPECT_FALSE(c.invisible());
}

}  // namespace
}  // namespace toolkit
