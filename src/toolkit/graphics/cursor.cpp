/*
 * Reads and builds two-mask cursors through bit(), which gives 0 past a mask's end, so a cursor
 * whose AND mask is too short counts as visible.
 */
#include "toolkit/graphics/cursor.h"

namespace toolkit {

namespace {
bool bit(const std::vector<std::uint8_t>& mask, int bytes_per_row, int x, int y) {
  // Pixel (10, 1) at 4 bytes a row is in byte 1 * 4 + 1 = 5, shifted right by 5.
  std::size_t i = static_cast<std::size_t>(y) * bytes_per_row + x / 8;
  return i < mask.size() && ((mask[i] >> (7 - x % 8)) & 1u);
}
}  // namespace

bool CursorImage::and_bit(int x, int y) const { return bit(and_mask, bytes_per_row(), x, y); }
bool CursorImage::xor_bit(int x, int y) const { return bit(xor_mask, bytes_per_row(), x, y); }

bool CursorImage::invisible() const {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!and_bit(x, y) || xor_bit(x, y)) return false;
  return true;
}

CursorImage CursorImage::Invisible() {
  CursorImage c;
  const std::size_t n = static_cast<std::size_t>(c.bytes_per_row()) * c.height;
  c.and_mask.assign(n, 0xFF);
  c.xor_mask.assign(n, 0x00);
  return c;
}

}  // namespace toolkit
