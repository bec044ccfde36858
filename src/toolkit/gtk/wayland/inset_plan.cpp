/*
 * Decides by rectangle arithmetic alone who redraws a batch of invalidated pixels: the window or
 * the inset standing over it. take() remembers the inset's area and whether it is in place from
 * one batch to the next, while PlanOnBase() is told the current area and keeps nothing. Both clip
 * the input to the output and widen areas through OnGrid().
 */
#include "toolkit/gtk/wayland/inset_plan.h"

#include <algorithm>

namespace toolkit::gtk::wayland {

namespace {

// Rounds down to a multiple of s, below zero too, where plain division would round up: FloorTo(-5,
// 2) is -(6 / 2) * 2 = -6.
int FloorTo(int v, int s) { return (v >= 0 ? v / s : -((-v + s - 1) / s)) * s; }

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

PixelRect Bounding(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PixelRect OnGrid(const PixelRect& r, const PixelRect& bounds, int scale) {
  const int s = std::max(scale, 1);
  const PixelRect in = Intersect(r, bounds);
  if (in.empty()) return {};
  const int gx0 = FloorTo(in.x, s);
  const int gy0 = FloorTo(in.y, s);
  // Negated twice, the floor becomes a ceiling: a right edge of 5 at scale 2 gives -FloorTo(-5, 2)
  // = 6. The result may thus pass the edge of bounds.
  const int gx1 = -FloorTo(-(in.x + in.width), s);
  const int gy1 = -FloorTo(-(in.y + in.height), s);
  return {gx0, gy0, gx1 - gx0, gy1 - gy0};
}

InsetStep InsetPlan::take(const std::vector<PixelRect>& rects, const PixelRect& bounds, int scale) {
  InsetStep step;
  PixelRect all;
  for (const PixelRect& r : rects) {
    const PixelRect in = Intersect(r, bounds);
    if (in.empty()) continue;
    step.window.push_back(in);
    all = Bounding(all, in);
  }
  if (all.empty()) return {};
  const PixelRect grid = OnGrid(all, bounds, scale);
  if (!area_.empty() && Contains(area_, grid)) {
    if (!placed_) return step;  // not there yet: the window's frame shows it
    step.window.clear();
    // all lies inside grid and so inside area_, which keeps this offset from going negative.
    step.inset = {all.x - area_.x, all.y - area_.y, all.width, all.height};
    return step;
  }
  const PixelRect was = area_;
  // The output is put on the grid as well, since rounding can carry both past its edge.
  area_ = Contains(grid, OnGrid(bounds, bounds, scale)) ? PixelRect{} : grid;
  placed_ = false;
  if (!was.empty()) step.window.push_back(was);
  step.move = !was.empty() || !area_.empty();
  return step;
}

BaseStep PlanOnBase(const std::vector<PixelRect>& rects, const std::optional<PixelRect>& painted,
                    const PixelRect& area, const PixelRect& bounds, int scale) {
  BaseStep step;
  const PixelRect content = painted.value_or(bounds);
  step.area = content.empty() ? PixelRect{} : OnGrid(content, bounds, scale);
  if (step.area.empty()) return step;
  // A new area is drawn whole, so changed stays empty.
  if (step.area != area) {
    step.place = true;
    return step;
  }
  PixelRect changed;
  for (const PixelRect& r : rects) changed = Bounding(changed, Intersect(r, area));
  if (!changed.empty())
    step.changed = {changed.x - area.x, changed.y - area.y, changed.width, changed.height};
  return step;
}

}  // namespace toolkit::gtk::wayland
