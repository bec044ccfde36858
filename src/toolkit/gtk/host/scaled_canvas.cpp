/*
 * Repaints fills and images at another scale on a target canvas. Rectangles pass through
 * ScaleTransform, which rounds their edges to window pixels. Images pass through ScaledImages,
 * which resamples a source once and returns that copy while its identity, version, transform and
 * position stay the same. put_image cuts its block out of the copy, ANDs it with a derived image's
 * grey and hands the target only the part asked for.
 */
#include "toolkit/gtk/host/scaled_canvas.h"

#include <algorithm>
#include <cmath>

#include "toolkit/gtk/handles.h"

namespace toolkit::gtk {

namespace {
// Copies kept: the saying's drawing, and room for one image more.
constexpr std::size_t kCopiesKept = 2;
}  // namespace

int ScaleTransform::x(double logical) const {
  return static_cast<int>(std::lround(logical * scale + dx));
}

int ScaleTransform::y(double logical) const {
  return static_cast<int>(std::lround(logical * scale + dy));
}

// The size is the difference of two rounded edges, not a rounded size. At scale 0.5 without
// offset, spans 0 to 3 and 3 to 5 land on 0 to 2 and 2 to 3: widths 2 and 1, with no gap.
PixelRect ScaleTransform::map(const PixelRect& r) const {
  const int left = x(r.x), top = y(r.y);
  return {left, top, x(static_cast<double>(r.x) + r.width) - left,
          y(static_cast<double>(r.y) + r.height) - top};
}

ScaledImages::Copy& ScaledImages::copy_of(const Image& source, double left, double top,
                                          const ScaleTransform& at) {
  const auto identity = source.identity().lock();
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->source.expired()) {
      it = copies_.erase(it);
      continue;
    }
    // The position counts too, since it decides how the source falls between window pixels.
    if (it->source.lock() == identity && it->version == source.version() && it->at == at &&
        it->left == left && it->top == top) {
      // Moved to the front, so that the copy dropped from the back is the one unused longest.
      copies_.splice(copies_.begin(), copies_, it);
      return copies_.front();
    }
    ++it;
  }
  if (copies_.size() >= kCopiesKept) copies_.pop_back();
  Copy& c = copies_.emplace_front();
  c.source = identity;
  c.version = source.version();
  c.at = at;
  c.left = left;
  c.top = top;
  // The exact corner, beside the rounded origin below: the translation keeps the fraction between
  // them. At scale 0.5 without offset, left 5 gives 2.5 and origin 3, so the drawing is shifted by
  // -0.5.
  const double x0 = left * at.scale + at.dx, y0 = top * at.scale + at.dy;
  c.origin_x = at.x(left);
  c.origin_y = at.y(top);
  const int width = at.x(left + source.width()) - c.origin_x;
  const int height = at.y(top + source.height()) - c.origin_y;
  // A small source can round to no width or height; the copy keeps at least one pixel each way.
  c.scaled = Image(std::max(width, 1), std::max(height, 1), 0);
  {
    const CairoPtr cr(cairo_create(c.scaled.surface()));
    cairo_translate(cr.get(), x0 - c.origin_x, y0 - c.origin_y);
    cairo_scale(cr.get(), at.scale, at.scale);
    cairo_set_source_surface(cr.get(), source.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  c.scaled.changed();
  ++made_;
  return c;
}

void ScaledCanvas::fill(const PixelRect& rect, std::uint32_t pixel) {
  const PixelRect r = at_.map(rect);
  if (!r.empty()) target_.fill(r, pixel);
}

void ScaledCanvas::put_image(const Image& image, int x, int y, const PixelRect& part) {
  if (part.empty() || image.empty()) return;
  // What the image's pixels come from: its source where it is known, else
  // the image itself.
  const Image* source = &image;
  // A derived image starts at this offset inside its source, so the source's corner lies that far
  // up and left of (x, y).
  int offset_x = 0, offset_y = 0;
  std::uint32_t mask = 0xFFFFFFFFu;
  if (const auto& d = image.derivation()) {
    if (const Image* s = d->current_source()) {
      source = s;
      offset_x = d->x;
      offset_y = d->y;
      mask = d->and_pixel;
    }
  }
  ScaledImages::Copy& c = copies_.copy_of(*source, static_cast<double>(x) - offset_x,
                                          static_cast<double>(y) - offset_y, at_);
  // The image's own rectangle on the window, as a block of the scaled copy.
  const PixelRect shown = at_.map({x, y, image.width(), image.height()});
  const PixelRect within{shown.x - c.origin_x, shown.y - c.origin_y, shown.width, shown.height};
  // Clipped, so that the copy below reads only pixels the scaled copy has.
  const PixelRect block = Intersect(within, {0, 0, c.scaled.width(), c.scaled.height()});
  if (block.empty()) return;
  c.view.resize(block.width, block.height, 0);
  BitBlt(c.view, 0, 0, block.width, block.height, c.scaled, block.x, block.y, RasterOp::SrcCopy);
  // Only the three colour bytes count; with all their bits set the AND would change nothing.
  if ((mask & 0xFFFFFFu) != 0xFFFFFFu) {
    c.mask.resize(block.width, block.height, 0);
    c.mask.fill(FromPixel(mask & 0xFFFFFFu));
    BitBlt(c.view, 0, 0, block.width, block.height, c.mask, 0, 0, RasterOp::SrcAnd);
  }
  // The part asked for, on the window, within the view.
  const int view_x = c.origin_x + block.x, view_y = c.origin_y + block.y;
  const PixelRect wanted = at_.map({x + part.x, y + part.y, part.width, part.height});
  const PixelRect in_view =
      Intersect({wanted.x - view_x, wanted.y - view_y, wanted.width, wanted.height},
                {0, 0, block.width, block.height});
  if (!in_view.empty()) target_.put_image(c.view, view_x, view_y, in_view);
}

}  // namespace toolkit::gtk
