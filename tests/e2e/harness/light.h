#pragma once
#include "e2e/harness/rect.h"
#include "e2e/harness/rgb_image.h"

namespace e2e {

// How bright a pixel counts: its brightest channel, or its red one alone
// where the background is a pure other colour.
enum class Channel { Brightest, Red };

// The light of a shot: its brightest value, and where the pixels brighter
// than `threshold` lie (empty when none are), within the shot.
struct Light {
  int brightest = 0;
  Rect box;
};

Light LightOf(const RgbImage& shot, int threshold = 16, Channel channel = Channel::Brightest);

}  // namespace e2e
