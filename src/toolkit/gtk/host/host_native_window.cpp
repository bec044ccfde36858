#include "toolkit/gtk/host/host_native_window.h"

#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/paint_rects.h"
#include "toolkit/gtk/x11/x_error_trap.h"

namespace toolkit::gtk {

HostNativeWindow::HostNativeWindow(WindowHost& host, ForeignWindow& window,
                                   std::shared_ptr<const LoopState> loop)
    : host_(host), window_(window), loop_(std::move(loop)) {
  window_.add_observer(*this);
}

HostNativeWindow::~HostNativeWindow() {
  window_.remove_observer(*this);
  paint_idle_.reset();
  // The window may be gone: its GCs and pixmaps are ours and go quietly.
  XErrorTrap trap(window_.display());
  x_canvas_.reset();
  direct_.reset();
}

void HostNativeWindow::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Nothing is mapped or unmapped: shown, the form paints the whole window.
  if (visible_) invalidate({0, 0, window_.width(), window_.height()});
}

void HostNativeWindow::invalidate(const PixelRect& rect) {
  // In the form's own pixels: a window that shows them scaled shows more.
  if (rect.empty() || !visible_) return;
  const cairo_rectangle_int_t r{rect.x, rect.y, rect.width, rect.height};
  cairo_region_union_rectangle(pending_.get(), &r);
  if (!paint_idle_)
    paint_idle_.reset(
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &HostNativeWindow::PaintPending, this, nullptr));
}

void HostNativeWindow::update() { paint_pending(); }

gboolean HostNativeWindow::PaintPending(gpointer self) {
  auto* w = static_cast<HostNativeWindow*>(self);
  w->paint_idle_.release();
  w->paint_pending();
  return G_SOURCE_REMOVE;
}

void HostNativeWindow::paint_pending() {
  paint_idle_.reset();
  if (cairo_region_is_empty(pending_.get())) return;
  CairoRegionPtr region = std::exchange(pending_, EmptyRegion());
  if (live() && visible_) {
    // The host may destroy its window at any moment: the requests then fail,
    // and its DestroyNotify ends the program.
    XErrorTrap trap(window_.display());
    const PixelRect client{0, 0, window_.width(), window_.height()};
    const PixelRect reach = host_.reach(client);
    // What the window shows: the form's pixels, or more of them scaled down.
    const std::optional<ScaledView> view =
        reach != client ? std::optional<ScaledView>(ScaledViewOf(reach)) : std::nullopt;
    const PixelRect shown = view ? view->painted : client;
    // Shown another way than last time, it is painted anew.
    const std::optional<ScaleTransform> at =
        view ? std::optional<ScaleTransform>(view->at) : std::nullopt;
    if (at != std::exchange(scaled_at_, at)) {
      const cairo_rectangle_int_t all{shown.x, shown.y, shown.width, shown.height};
      region.reset(cairo_region_create_rectangle(&all));
    } else {
      const cairo_rectangle_int_t within{shown.x, shown.y, shown.width, shown.height};
      cairo_region_intersect_rectangle(region.get(), &within);
    }
    if (view)
      paint_scaled(*view, region.get());
    else
      paint_exact(region.get());
    XFlush(window_.xdisplay());
  }
}

cairo_surface_t* HostNativeWindow::window_surface() {
  if (!direct_)
    direct_.reset(cairo_xlib_surface_create(window_.xdisplay(), window_.xid(), window_.visual(),
                                            window_.width(), window_.height()));
  return direct_.get();
}

void HostNativeWindow::paint_exact(const cairo_region_t* region) {
  if (!x_canvas_ && !direct_)
    x_canvas_ =
        XCanvas::Create(window_.xdisplay(), window_.xid(), window_.visual(), window_.depth());
  const std::vector<PixelRect> rects = RectsToPaint(region);
  if (x_canvas_) {
    for (const PixelRect& r : rects) {
      if (!live()) break;
      host_.paint(*x_canvas_, r);
    }
    return;
  }
  {
    const CairoPtr cr(cairo_create(window_surface()));
    CairoCanvas canvas(cr.get());
    for (const PixelRect& r : rects) {
      if (!live()) break;
      host_.paint(canvas, r);
    }
  }
  cairo_surface_flush(direct_.get());
}

// What reaches beyond the window (a saying larger than a preview) is shown
// whole: the picture around the window's centre, large enough to hold it, is
// scaled down uniformly onto the window. The display centres what it draws,
// so the window's centre stays the picture's.
HostNativeWindow::ScaledView HostNativeWindow::ScaledViewOf(const PixelRect& reach) const {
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
  return {{scale, -left * scale, -top * scale},
          {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
           static_cast<int>(std::ceil(width / scale)) + 2,
           static_cast<int>(std::ceil(height / scale)) + 2}};
}

void HostNativeWindow::paint_scaled(const ScaledView& view, const cairo_region_t* region) {
  if (!x_canvas_ && !direct_)
    x_canvas_ =
        XCanvas::Create(window_.xdisplay(), window_.xid(), window_.visual(), window_.depth());
  const PixelRect client{0, 0, window_.width(), window_.height()};
  auto paint = [&](Canvas& target) {
    ScaledCanvas canvas(target, view.at, scaled_copies_);
    for (const PixelRect& r : RectsToPaint(region)) {
      if (!live()) break;
      host_.paint_reaching(canvas, r, client);
    }
  };
  if (x_canvas_) {
    paint(*x_canvas_);
    return;
  }
  {
    const CairoPtr cr(cairo_create(window_surface()));
    CairoCanvas canvas(cr.get());
    paint(canvas);
  }
  cairo_surface_flush(direct_.get());
}

void HostNativeWindow::window_resized() {
  if (direct_) cairo_xlib_surface_set_size(direct_.get(), window_.width(), window_.height());
  invalidate({0, 0, window_.width(), window_.height()});
}

void HostNativeWindow::window_exposed(const PixelRect& rect) { invalidate(rect); }

}  // namespace toolkit::gtk
