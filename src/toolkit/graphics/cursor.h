#pragma once
#include <cstdint>
#include <vector>

namespace toolkit {

// A monochrome cursor in the classic two-mask form, one bit a pixel, rows padded
// to whole bytes, most significant bit leftmost. Screen = (screen AND and) XOR xor.
struct CursorImage {
  int width = 32;
  int height = 32;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<std::uint8_t> and_mask;
  std::vector<std::uint8_t> xor_mask;

  int bytes_per_row() const { return (width + 7) / 8; }
  bool and_bit(int x, int y) const;
  bool xor_bit(int x, int y) const;
  // Every pixel leaves the screen unchanged.
  bool invisible() const;

  // 32 x 32, AND mask all ones, XOR mask all zeros.
  static CursorImage Invisible();
};

}  // namespace toolkit
