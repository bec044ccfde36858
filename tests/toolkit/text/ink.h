#pragma once
#include <string_view>

#include "toolkit/graphics/image.h"

namespace toolkit::text::testing {

// What a reader sees of dark text on a white image.
struct Ink {
  int left = 0;  // bounding box of the pixels darker than the threshold; right/bottom exclusive
  int top = 0;
  int right = 0;
  int bottom = 0;
  double mass = 0;  // summed darkness, 1.0 for a black pixel
  double cx = 0;    // darkness-weighted centroid
  double cy = 0;

  bool empty() const { return right <= left || bottom <= top; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Ink within [x0, x1) x [y0, y1); pixels lighter than `threshold` (0..1
// darkness) are left out of the box but still weigh in the centroid.
Ink FindInk(const Image& image, int x0, int y0, int x1, int y1, double threshold = 0.25);
Ink FindInk(const Image& image, double threshold = 0.25);

// Darkness of a pixel: 0 for white, 1 for black.
double Darkness(const Image& image, int x, int y);

// The image a quarter turn clockwise, as the program turns vertical text.
Image TurnClockwise(const Image& image);

// How alike the ink of two images is, shapes compared at their ink boxes'
// top-left corners (best of small shifts): 1 for the same shape, 0 for none in common.
double InkSimilarity(const Image& a, const Image& b);

// The image mirrored left to right.
Image MirrorHorizontally(const Image& image);

// Writes the image as NAME.png into $SORAZUMI_ARTIFACTS, when that is set.
void SaveArtifact(const Image& image, std::string_view name);

}  // namespace toolkit::text::testing
