#pragma once
#include <optional>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit::gtk::wayland {

// What one batch of invalidated rectangles (a tick's) does to the window
// over an output and to the inset, a small surface of our own over it.
struct InsetStep {
  // What the window paints anew, real pixels of the output: every frame of
  // the window costs a picture of the whole output, so as little as may be.
  std::vector<PixelRect> window;
  // The inset leaves the screen and moves to its new area, where it stands
  // from the window's next frame (a subsurface moves with its parent).
  bool move = false;
  // What the inset shows anew, in its own pixels; empty: nothing.
  PixelRect inset;
  bool operator==(const InsetStep&) const = default;
};

// Where the inset stands and who draws each batch. A batch that changes the
// inside of the inset is the inset's alone; any other moves the inset over
// all of it (the saying drawn anew takes in both the old picture's place and
// the new one's, and every fade tick after it stays inside), and the window
// draws that batch and what the inset left. A batch over the whole output is
// the window's: the inset would be as dear as the window.
class InsetPlan {
 public:
  // `rects`: real pixels of the output `bounds`, whose logical pixels are
  // `scale` real ones: the inset stands on that grid.
  InsetStep take(const std::vector<PixelRect>& rects, const PixelRect& bounds, int scale);
  // The window has shown a frame since the inset moved: it stands in place.
  void window_shown() { placed_ = true; }
  // No inset any more (the window shows something else whole).
  void reset() { *this = InsetPlan(); }
  // Where the inset stands or goes; empty when there is none.
  const PixelRect& area() const { return area_; }
  bool placed() const { return placed_; }

 private:
  PixelRect area_;
  bool placed_ = false;
};

// `r` clipped to `bounds` and taken out to whole logical pixels of `scale`.
PixelRect OnGrid(const PixelRect& r, const PixelRect& bounds, int scale);

// What one batch does on a base of one colour, where the window draws
// nothing and the inset stands over all that is painted.
struct BaseStep {
  PixelRect area;      // where the inset stands; empty: no inset
  bool place = false;  // it moves there, drawn whole
  PixelRect changed;   // else what of it to draw anew, in its own pixels
  bool operator==(const BaseStep&) const = default;
};
// `painted`: the bounds of what is painted, real pixels of the output
// `bounds` (nullopt: anything anywhere); `area`: where the inset stands now.
BaseStep PlanOnBase(const std::vector<PixelRect>& rects, const std::optional<PixelRect>& painted,
                    const PixelRect& area, const PixelRect& bounds, int scale);

}  // namespace toolkit::gtk::wayland
