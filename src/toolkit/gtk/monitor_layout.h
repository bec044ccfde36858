#pragma once
#include <vector>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit::gtk {

// One monitor of the X screen, in root coordinates.
struct Monitor {
  PixelRect rect;
  bool primary = false;
};

// Where the program's windows go on the X screen: top-level geometry is
// relative to the primary monitor, and the full-screen display blacks out
// every other part of a monitor with covers.
struct MonitorLayout {
  PixelRect primary;
  // Disjoint, none overlapping the primary: a cover over the display would
  // hide it, and two overlapping covers would raise each other for ever.
  std::vector<PixelRect> covers;
  bool operator==(const MonitorLayout&) const = default;
};

// The primary monitor is the one marked so, else the first; the whole screen
// when there is none. Each monitor is clipped to the screen; what is left of
// the others outside the primary and outside the monitors before them makes
// the covers.
MonitorLayout ChooseLayout(const std::vector<Monitor>& monitors, int screen_width,
                           int screen_height);

// Where a top-level window asked for at `rect` (relative to the primary
// monitor) lands in root coordinates. A full-screen window covers the
// primary monitor exactly, whatever its size now.
PixelRect PlaceOnScreen(const PixelRect& rect, bool full_screen, const MonitorLayout& layout);

// Whether `rect` (relative to the primary monitor) takes in all of it.
bool CoversPrimary(const PixelRect& rect, const MonitorLayout& layout);

}  // namespace toolkit::gtk
