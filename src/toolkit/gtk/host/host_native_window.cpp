#include "toolkit/gtk/host/host_native_window.h"

#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/x11/x_error_trap.h"

namespace toolkit::gtk {

HostNativeWindow::HostNativeWindow(WindowHost& host, ForeignWindow& window,
                                   std::shared_ptr<const LoopState> loop)
    : host_(host), window_(window), loop_(std::move(loop)), pending_(cairo_region_create()) {
  window_.add_observer(*this);
}

HostNativeWindow::~HostNativeWindow() {
  window_.remove_observer(*this);
  if (paint_idle_ != 0) g_source_remove(paint_idle_);
  {
    // The window may be gone: its GCs and pixmaps are ours and go quietly.
    XErrorTrap trap(window_.display());
    x_canvas_.reset();
    if (direct_) cairo_surface_destroy(direct_);
  }
  cairo_region_destroy(pending_);
}

void HostNativeWindow::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Nothing is mapped or unmapped: shown, the form paints the whole window.
  if (visible_) invalidate({0, 0, window_.width(), window_.height()});
}

void HostNativeWindow::invalidate(const PixelRect& rect) {
  const PixelRect within = Intersect(rect, {0, 0, window_.width(), window_.height()});
  if (within.empty() || !visible_) return;
  const cairo_rectangle_int_t r{within.x, within.y, within.width, within.height};
  cairo_region_union_rectangle(pending_, &r);
  if (paint_idle_ == 0)
    paint_idle_ =
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &HostNativeWindow::PaintPending, this, nullptr);
}

void HostNativeWindow::update() { paint_pending(); }

gboolean HostNativeWindow::PaintPending(gpointer self) {
  auto* w = static_cast<HostNativeWindow*>(self);
  w->paint_idle_ = 0;
  w->paint_pending();
  return G_SOURCE_REMOVE;
}

void HostNativeWindow::paint_pending() {
  if (paint_idle_ != 0) {
    g_source_remove(paint_idle_);
    paint_idle_ = 0;
  }
  if (cairo_region_is_empty(pending_)) return;
  cairo_region_t* region = pending_;
  pending_ = cairo_region_create();
  if (live() && visible_) {
    // The host may destroy its window at any moment: the requests then fail,
    // and its DestroyNotify ends the program.
    XErrorTrap trap(window_.display());
    const PixelRect client{0, 0, window_.width(), window_.height()};
    const PixelRect reach = host_.reach(client);
    if (reach != client) {
      paint_scaled(reach);
    } else if (std::exchange(scaled_, false)) {
      const cairo_rectangle_int_t all{0, 0, client.width, client.height};
      cairo_region_t* whole = cairo_region_create_rectangle(&all);
      paint_exact(whole);
      cairo_region_destroy(whole);
    } else {
      paint_exact(region);
    }
    XFlush(window_.xdisplay());
  }
  cairo_region_destroy(region);
}

cairo_surface_t* HostNativeWindow::window_surface() {
  if (!direct_)
    direct_ = cairo_xlib_surface_create(window_.xdisplay(), window_.xid(), window_.visual(),
                                        window_.width(), window_.height());
  return direct_;
}

void HostNativeWindow::paint_exact(const cairo_region_t* region) {
  if (!x_canvas_ && !direct_)
    x_canvas_ =
        XCanvas::Create(window_.xdisplay(), window_.xid(), window_.visual(), window_.depth());
  const int n = cairo_region_num_rectangles(region);
  if (x_canvas_) {
    for (int i = 0; i < n && live(); ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(region, i, &r);
      host_.paint(*x_canvas_, {r.x, r.y, r.width, r.height});
    }
    return;
  }
  cairo_t* cr = cairo_create(window_surface());
  CairoCanvas canvas(cr);
  for (int i = 0; i < n && live(); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    host_.paint(canvas, {r.x, r.y, r.width, r.height});
  }
  cairo_destroy(cr);
  cairo_surface_flush(direct_);
}

// What reaches beyond the window (a saying larger than a preview) is shown
// whole: the picture around the window's centre, large enough to hold it, is
// painted at its own pixels and scaled down uniformly onto the window. The
// display centres what it draws, so the window's centre stays the picture's.
void HostNativeWindow::paint_scaled(const PixelRect& reach) {
  const double width = window_.width();
  const double height = window_.height();
  const double cx = width / 2;
  const double cy = height / 2;
  const double half_x = std::max(cx - reach.x, reach.x + reach.width - cx);
  const double half_y = std::max(cy - reach.y, reach.y + reach.height - cy);
  const double scale = std::min({cx / half_x, cy / half_y, 1.0});
  // The logical picture that the window shows, and the whole pixels holding it.
  const double left = cx - cx / scale;
  const double top = cy - cy / scale;
  const PixelRect painted{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                          static_cast<int>(std::ceil(width / scale)) + 2,
                          static_cast<int>(std::ceil(height / scale)) + 2};
  cairo_surface_t* picture =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, painted.width, painted.height);
  {
    cairo_t* cr = cairo_create(picture);
    cairo_translate(cr, -painted.x, -painted.y);
    CairoCanvas canvas(cr);
    host_.paint_reaching(canvas, painted, {0, 0, window_.width(), window_.height()});
    cairo_destroy(cr);
  }
  if (live()) {
    cairo_t* cr = cairo_create(window_surface());
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -left, -top);
    cairo_set_source_surface(cr, picture, painted.x, painted.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(direct_);
    scaled_ = true;
  }
  cairo_surface_destroy(picture);
}

void HostNativeWindow::window_resized() {
  if (direct_) cairo_xlib_surface_set_size(direct_, window_.width(), window_.height());
  invalidate({0, 0, window_.width(), window_.height()});
}

void HostNativeWindow::window_exposed(const PixelRect& rect) { invalidate(rect); }

}  // namespace toolkit::gtk
