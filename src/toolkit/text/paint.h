#pragma once
#include "toolkit/graphics/color.h"
#include "toolkit/graphics/image.h"
#include "toolkit/text/layout.h"

namespace toolkit::text {

// Draws a laid-out block antialiased onto the image, its top-left corner at
// (x, y). Throws TextError when Cairo fails.
void Paint(const Layout& layout, Image& image, double x, double y, Color color);

}  // namespace toolkit::text
