/*
 * Maps ICU's vertical orientation property of a code point to the toolkit's own enum, so callers
 * need none of ICU's constants; a value outside the three named cases counts as rotated.
 */
#include "toolkit/text/vertical_orientation.h"

#include <unicode/uchar.h>

namespace toolkit::text {

VerticalOrientation VerticalOrientationOf(char32_t c) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT:
      return VerticalOrientation::kUpright;
    case U_VO_TRANSFORMED_UPRIGHT:
      return VerticalOrientation::kTransformedUpright;
    case U_VO_TRANSFORMED_ROTATED:
      return VerticalOrientation::kTransformedRotated;
    default:
      return VerticalOrientation::kRotated;
  }
}

}  // namespace toolkit::text
