#pragma once
#include "toolkit/graphics/image.h"

namespace sorazumi {

// Turns `src` a quarter turn clockwise into `dst`: destination pixel (x, y), for
// x from 0 to wd and y from 0 to hd inclusive, takes the source pixel at column
// y, row hs - 1 - x (rounded to the nearest integer, ties to even, from single
// precision). Pixels whose source or destination lies outside its image are
// left alone. wd, hd and hs are pixel lengths, possibly fractional.
void QuarterTurnCopy(toolkit::Image& dst, const toolkit::Image& src, float wd, float hd, float hs);

// The same rule for images that hold only a part of their pictures: `dst_at`
// and `src_at` are where each image's top left lies in its picture (the part
// held lies within it), and the coordinates of the rule are the pictures'.
void QuarterTurnCopy(toolkit::Image& dst, const toolkit::PixelRect& dst_at,
                     const toolkit::Image& src, const toolkit::PixelRect& src_at, float wd,
                     float hd, float hs);

}  // namespace sorazumi
