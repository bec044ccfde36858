#pragma once
#include <cstddef>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit::gtk {

// Which output shows the saying, from the outputs in the compositor's order
// (each in the layout's logical pixels): the one holding the layout's origin,
// as the primary monitor on X11; without one there, the one nearest to it
// (the topmost, then the leftmost); 0 for no outputs. The compositor's own
// order says nothing of where an output stands.
std::size_t OutputAtOrigin(const std::vector<PixelRect>& outputs);

}  // namespace toolkit::gtk
