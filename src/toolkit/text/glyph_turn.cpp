#include "toolkit/text/glyph_turn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/text/handles.h"

namespace toolkit::text {
namespace {

using HbDrawFuncsPtr =
    std::unique_ptr<hb_draw_funcs_t, Releaser<hb_draw_funcs_t, hb_draw_funcs_destroy>>;
using CairoSurfacePtr =
    std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;

// Pixels an em at which outlines are compared: enough to tell a bar from a
// turned bar and a corner from its turn, and cheap.
constexpr double kProbeEm = 32;

// Maps font units (y up) onto the probe image (y down), the ink box's corner at (1, 1).
struct Pen {
  cairo_t* cr;
  double scale;
  double left;
  double top;
  double x(float fx) const { return (fx - left) * scale + 1; }
  double y(float fy) const { return (top - fy) * scale + 1; }
};

void MoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  const Pen& pen = *static_cast<Pen*>(data);
  cairo_move_to(pen.cr, pen.x(x), pen.y(y));
}
void LineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  const Pen& pen = *static_cast<Pen*>(data);
  cairo_line_to(pen.cr, pen.x(x), pen.y(y));
}
void QuadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t* st, float cx, float cy, float x,
                 float y, void*) {
  const Pen& pen = *static_cast<Pen*>(data);
  // The quadratic as the cubic with the same curve.
  const float x1 = st->current_x + 2.f / 3.f * (cx - st->current_x);
  const float y1 = st->current_y + 2.f / 3.f * (cy - st->current_y);
  const float x2 = x + 2.f / 3.f * (cx - x);
  const float y2 = y + 2.f / 3.f * (cy - y);
  cairo_curve_to(pen.cr, pen.x(x1), pen.y(y1), pen.x(x2), pen.y(y2), pen.x(x), pen.y(y));
}
void CubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2,
             float x, float y, void*) {
  const Pen& pen = *static_cast<Pen*>(data);
  cairo_curve_to(pen.cr, pen.x(x1), pen.y(y1), pen.x(x2), pen.y(y2), pen.x(x), pen.y(y));
}
void ClosePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  cairo_close_path(static_cast<Pen*>(data)->cr);
}

// A glyph's coverage, row by row, cropped to its ink box.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> values;
  int at(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
};

Coverage Draw(hb_font_t* font, hb_codepoint_t glyph, double scale) {
  Coverage coverage;
  hb_glyph_extents_t extents{};
  if (!hb_font_get_glyph_extents(font, glyph, &extents)) return coverage;
  if (extents.width == 0 || extents.height == 0) return coverage;
  coverage.width = static_cast<int>(std::ceil(std::abs(extents.width) * scale)) + 2;
  coverage.height = static_cast<int>(std::ceil(std::abs(extents.height) * scale)) + 2;
  CairoSurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_A8, coverage.width, coverage.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  {
    CairoPtr cr(cairo_create(surface.get()));
    Pen pen{cr.get(), scale, static_cast<double>(extents.x_bearing),
            static_cast<double>(extents.y_bearing)};
    HbDrawFuncsPtr funcs(hb_draw_funcs_create());
    hb_draw_funcs_set_move_to_func(funcs.get(), MoveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(funcs.get(), LineTo, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(funcs.get(), QuadraticTo, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(funcs.get(), CubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(funcs.get(), ClosePath, nullptr, nullptr);
    hb_font_get_glyph_shape(font, glyph, funcs.get(), &pen);
    cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr.get());
  }
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  coverage.values.resize(static_cast<std::size_t>(coverage.width * coverage.height));
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x)
      coverage.values[static_cast<std::size_t>(y * coverage.width + x)] = data[y * stride + x];
  return coverage;
}

// How unlike `a` is to `b` moved by one of the eight symmetries of a square
// (bit 0: the axes swapped; bit 1: mirrored left to right; bit 2: top to
// bottom), their centres laid together: the differing coverage over all of
// it, 0 for the same shape, 1 for shapes that do not meet.
double Unlikeness(const Coverage& a, const Coverage& b, int symmetry) {
  const bool swap = (symmetry & 1) != 0;
  const int bw = swap ? b.height : b.width;
  const int bh = swap ? b.width : b.height;
  const int width = std::max(a.width, bw);
  const int height = std::max(a.height, bh);
  const int ax = (width - a.width) / 2;
  const int ay = (height - a.height) / 2;
  const int bx = (width - bw) / 2;
  const int by = (height - bh) / 2;
  long difference = 0;
  long total = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int va = 0;
      if (x >= ax && x < ax + a.width && y >= ay && y < ay + a.height) va = a.at(x - ax, y - ay);
      int vb = 0;
      if (x >= bx && x < bx + bw && y >= by && y < by + bh) {
        int sx = swap ? y - by : x - bx;
        int sy = swap ? x - bx : y - by;
        if (symmetry & 2) sx = b.width - 1 - sx;
        if (symmetry & 4) sy = b.height - 1 - sy;
        vb = b.at(sx, sy);
      }
      difference += std::abs(va - vb);
      total += va + vb;
    }
  }
  return total == 0 ? 0 : static_cast<double>(difference) / static_cast<double>(total);
}

}  // namespace

bool IsTurnedForm(hb_font_t* font, hb_codepoint_t along, hb_codepoint_t form) {
  int x_scale = 0;
  int y_scale = 0;
  hb_font_get_scale(font, &x_scale, &y_scale);
  if (y_scale == 0) return false;
  const double scale = kProbeEm / std::abs(y_scale);
  const Coverage a = Draw(font, form, scale);
  const Coverage b = Draw(font, along, scale);
  if (a.values.empty() || b.values.empty()) return false;
  double kept = 1;
  double swapped = 1;
  for (int symmetry = 0; symmetry < 8; ++symmetry) {
    double& best = (symmetry & 1) ? swapped : kept;
    best = std::min(best, Unlikeness(a, b, symmetry));
  }
  return swapped < kept;
}

}  // namespace toolkit::text
