/*
 * Divides the X screen into a primary rectangle and disjoint covers, and places windows relative
 * to that primary. ChooseLayout() clips the monitors, picks the primary, then cuts from each other
 * monitor whatever is already taken. The other two functions use only the primary of the layout
 * they are given.
 */
#include "toolkit/gtk/monitor_layout.h"

namespace toolkit::gtk {

namespace {

// `from` less `cut`, as up to four disjoint rectangles.
std::vector<PixelRect> Subtract(const PixelRect& from, const PixelRect& cut) {
  const PixelRect inside = Intersect(from, cut);
  if (inside.empty()) return {from};
  // A 100 by 100 square at (0, 0) less a 50 by 50 one at (25, 25) gives bands of 100 by 25 at y 0
  // and 75, then sides of 25 by 50 at x 0 and 75. A cut that takes in all of `from` leaves the
  // list empty.
  std::vector<PixelRect> out;
  const int right = from.x + from.width;
  const int bottom = from.y + from.height;
  const int in_right = inside.x + inside.width;
  const int in_bottom = inside.y + inside.height;
  // Full-width bands above and below, then the sides of the middle band.
  if (inside.y > from.y) out.push_back({from.x, from.y, from.width, inside.y - from.y});
  if (in_bottom < bottom) out.push_back({from.x, in_bottom, from.width, bottom - in_bottom});
  if (inside.x > from.x) out.push_back({from.x, inside.y, inside.x - from.x, inside.height});
  if (in_right < right) out.push_back({in_right, inside.y, right - in_right, inside.height});
  return out;
}

}  // namespace

MonitorLayout ChooseLayout(const std::vector<Monitor>& monitors, int screen_width,
                           int screen_height) {
  const PixelRect screen{0, 0, screen_width, screen_height};
  std::vector<PixelRect> shown;
  int primary = -1;
  for (const Monitor& m : monitors) {
    const PixelRect r = Intersect(m.rect, screen);
    if (r.empty()) continue;
    // The index counts the monitors kept in `shown`, not those passed in, so a marked monitor
    // wholly off the screen is passed over. The first one marked wins.
    if (m.primary && primary < 0) primary = static_cast<int>(shown.size());
    shown.push_back(r);
  }
  MonitorLayout layout;
  if (shown.empty()) {
    layout.primary = screen;
    return layout;
  }
  if (primary < 0) primary = 0;
  layout.primary = shown[primary];
  std::vector<PixelRect> taken{layout.primary};
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    if (i == primary) continue;
    std::vector<PixelRect> pieces{shown[i]};
    // Each round cuts the remaining pieces by one more taken rectangle; a monitor that mirrors an
    // earlier one ends with no pieces and adds no cover.
    for (const PixelRect& t : taken) {
      std::vector<PixelRect> rest;
      for (const PixelRect& p : pieces)
        for (const PixelRect& q : Subtract(p, t)) rest.push_back(q);
      pieces = std::move(rest);
    }
    for (const PixelRect& p : pieces) layout.covers.push_back(p);
    taken.push_back(shown[i]);
  }
  return layout;
}

PixelRect PlaceOnScreen(const PixelRect& rect, bool full_screen, const MonitorLayout& layout) {
  if (full_screen) return layout.primary;
  return {layout.primary.x + rect.x, layout.primary.y + rect.y, rect.width, rect.height};
}

bool CoversPrimary(const PixelRect& rect, const MonitorLayout& layout) {
  // Compared with 0 and not with the primary's x and y, as `rect` is relative to it already.
  return rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= layout.primary.width &&
         rect.y + rect.height >= layout.primary.height;
}

}  // namespace toolkit::gtk
