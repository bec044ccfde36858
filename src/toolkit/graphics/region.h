/*
 * Collects pixel rectangles into one Cairo region, which add() grows and rects() lists. Each
 * object owns one region handle and keeps one through every move, so a moved-from Region can still
 * be used and destroyed.
 */
#pragma once
#include <cairo.h>

#include <utility>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"

namespace toolkit {

// A set of pixels as a list of rectangles (a Cairo region).
class Region {
 public:
  Region() : region_(cairo_region_create()) {}
  Region(Region&& other) noexcept : region_(std::exchange(other.region_, cairo_region_create())) {}
  Region& operator=(Region&& other) noexcept {
    // The old region goes to `other` instead of being freed here: a temporary frees it at once,
    // while a named source holds those pixels until it is cleared.
    std::swap(region_, other.region_);
    return *this;
  }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() { cairo_region_destroy(region_); }

  bool empty() const { return cairo_region_is_empty(region_); }
  void add(const PixelRect& r) {
    if (r.empty()) return;
    const cairo_rectangle_int_t c{r.x, r.y, r.width, r.height};
    cairo_region_union_rectangle(region_, &c);
  }
  void add(const std::vector<PixelRect>& rects) {
    std::vector<cairo_rectangle_int_t> c;
    c.reserve(rects.size());
    for (const PixelRect& r : rects)
      if (!r.empty()) c.push_back({r.x, r.y, r.width, r.height});
    if (c.empty()) return;
    // The rectangles are made into a region of their own and joined in a single union; they may
    // overlap.
    cairo_region_t* more = cairo_region_create_rectangles(c.data(), static_cast<int>(c.size()));
    cairo_region_union(region_, more);
    cairo_region_destroy(more);
  }
  // The swap hands the old region to the temporary, whose destructor frees it.
  void clear() { *this = Region(); }
  // Its rectangles, banded and without overlap.
  std::vector<PixelRect> rects() const {
    std::vector<PixelRect> out;
    const int n = cairo_region_num_rectangles(region_);
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(region_, i, &r);
      out.push_back({r.x, r.y, r.width, r.height});
    }
    return out;
  }

 private:
  cairo_region_t* region_;
};

}  // namespace toolkit
