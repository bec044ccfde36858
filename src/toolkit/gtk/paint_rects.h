#pragma once
#include <cairo.h>

#include <vector>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit::gtk {

// The rectangles to paint for a damaged region, a paint each. Rectangles that
// lie close together (the columns of a saying at a fade step) go as their
// bounding box in one paint: each paint of a composed picture costs the X
// server a pass over the picture's clip, and the little between them costs
// less. Far apart, each goes alone, lest the gap be painted for nothing.
std::vector<PixelRect> RectsToPaint(const cairo_region_t* region);

}  // namespace toolkit::gtk
