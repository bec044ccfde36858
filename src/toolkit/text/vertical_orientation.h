#pragma once

namespace toolkit::text {

// Unicode vertical orientation (UAX #50) of a character.
enum class VerticalOrientation {
  kRotated,             // R: lies on its side in vertical text
  kTransformedRotated,  // Tr: a vertical form if the font has one, else on its side
  kTransformedUpright,  // Tu: a vertical form if the font has one, else upright
  kUpright,             // U: upright
};

VerticalOrientation VerticalOrientationOf(char32_t c);

}  // namespace toolkit::text
