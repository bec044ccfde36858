/*
 * Holds a plain rectangle with comparison, a hit test and a printed form such as "10,20 300x200".
 */
#pragma once
#include <ostream>

namespace e2e {

// A rectangle in root (screen) coordinates.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
  // Right and bottom edges are outside: x 10 with width 5 covers 10 to 14.
  bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

}  // namespace e2e
