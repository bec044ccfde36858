/*
 * Collects the damaged parts of a window in one region and has the host paint them, from a
 * high-priority idle or at once through update(). Exposure, resizing and becoming visible all go
 * through invalidate(), which adds to pending_; paint_pending() swaps that for an empty region and
 * hands its rectangles to the host one by one. The canvas is made at the first paint and kept: an
 * XCanvas if one can be created, else a cairo surface on the window.
 */
#include "toolkit/gtk/host_native_window.h"

#include <cairo-xlib.h>

#include "toolkit/canvas.h"
#include "toolkit/gtk/x_error_trap.h"

namespace toolkit::gtk {

HostNativeWindow::HostNativeWindow(WindowHost& host, ForeignWindow& window,
                                   std::shared_ptr<const LoopState> loop)
    : host_(host), window_(window), loop_(std::move(loop)), pending_(cairo_region_create()) {
  window_.add_observer(*this);
}

HostNativeWindow::~HostNativeWindow() {
  window_.remove_observer(*this);
  // The idle holds a bare pointer to this object, so it must go first.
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
  // Damage to a hidden window is dropped, not kept, which is why set_visible() invalidates the
  // whole window when it is shown.
  if (within.empty() || !visible_) return;
  const cairo_rectangle_int_t r{within.x, within.y, within.width, within.height};
  cairo_region_union_rectangle(pending_, &r);
  // A non-zero id means that an idle is already due; it will paint this rectangle too.
  if (paint_idle_ == 0)
    paint_idle_ =
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &HostNativeWindow::PaintPending, this, nullptr);
}

void HostNativeWindow::update() { paint_pending(); }

gboolean HostNativeWindow::PaintPending(gpointer self) {
  auto* w = static_cast<HostNativeWindow*>(self);
  // Cleared before painting: the source goes by the return value below, and paint_pending() would
  // otherwise remove it as well.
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
  // Taken over before painting, so that what the host invalidates while it paints lands in the new
  // region and not in the one being walked.
  cairo_region_t* region = pending_;
  pending_ = cairo_region_create();
  if (live() && visible_) {
    // The host may destroy its window at any moment: the requests then fail,
    // and its DestroyNotify ends the program.
    XErrorTrap trap(window_.display());
    Display* xdisplay = window_.xdisplay();
    if (!x_canvas_ && !direct_) {
      x_canvas_ = XCanvas::Create(xdisplay, window_.xid(), window_.visual(), window_.depth());
      if (!x_canvas_)
        direct_ = cairo_xlib_surface_create(xdisplay, window_.xid(), window_.visual(),
                                            window_.width(), window_.height());
    }
    const int n = cairo_region_num_rectangles(region);
    if (x_canvas_) {
      // Asked again before each rectangle: once a paint makes live() false, the rest are dropped.
      for (int i = 0; i < n && live(); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        host_.paint(*x_canvas_, {r.x, r.y, r.width, r.height});
      }
    } else {
      // A cairo Xlib surface does not follow its window's size by itself.
      cairo_xlib_surface_set_size(direct_, window_.width(), window_.height());
      cairo_t* cr = cairo_create(direct_);
      CairoCanvas canvas(cr);
      for (int i = 0; i < n && live(); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        host_.paint(canvas, {r.x, r.y, r.width, r.height});
      }
      cairo_destroy(cr);
      cairo_surface_flush(direct_);
    }
    XFlush(xdisplay);
  }
  cairo_region_destroy(region);
}

void HostNativeWindow::window_resized() {
  if (direct_) cairo_xlib_surface_set_size(direct_, window_.width(), window_.height());
  invalidate({0, 0, window_.width(), window_.height()});
}

void HostNativeWindow::window_exposed(const PixelRect& rect) { invalidate(rect); }

}  // namespace toolkit::gtk
