#include "toolkit/gtk/x11/direct_painter.h"

#include <cairo-xlib.h>

#include <gdk/gdkx.h>

#include <utility>

#include "toolkit/gtk/paint_rects.h"
#include "toolkit/gtk/window_state.h"
#include "toolkit/gtk/x11/x_error_trap.h"

namespace toolkit::gtk {

DirectPainter::DirectPainter(GtkWidget* window, GtkWidget* area, WindowHost& host,
                             std::shared_ptr<const LoopState> loop,
                             std::function<bool()> window_gone)
    : window_(window),
      area_(area),
      host_(host),
      loop_(std::move(loop)),
      window_gone_(std::move(window_gone)) {}

DirectPainter::~DirectPainter() {
  forget_x_window();  // its pixmaps and GCs go before the window
}

void DirectPainter::invalidate(const PixelRect& rect) {
  const cairo_rectangle_int_t r{rect.x, rect.y, rect.width, rect.height};
  cairo_region_union_rectangle(pending_.get(), &r);
  if (!paint_idle_)
    paint_idle_.reset(
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &DirectPainter::PaintPending, this, nullptr));
}

gboolean DirectPainter::PaintPending(gpointer self) {
  auto* p = static_cast<DirectPainter*>(self);
  p->paint_idle_.release();
  p->paint_pending();
  return G_SOURCE_REMOVE;
}

void DirectPainter::paint_pending() {
  paint_idle_.reset();
  if (cairo_region_is_empty(pending_.get())) return;
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (window_gone_()) {
    // Nowhere to paint: a new X window is painted whole when it maps.
  } else if (!MappedOnScreen(window_)) {
    // Not on the screen: the expose when it maps paints it all.
    gtk_widget_queue_draw_region(area_, pending_.get());
  } else if (live() && gdk_window) {
    if (!x_canvas_ && !direct_) {
      GdkVisual* visual = gdk_window_get_visual(gdk_window);
      x_canvas_ = XCanvas::Create(GDK_WINDOW_XDISPLAY(gdk_window), GDK_WINDOW_XID(gdk_window),
                                  GDK_VISUAL_XVISUAL(visual), gdk_visual_get_depth(visual));
      if (!x_canvas_)
        direct_.reset(cairo_xlib_surface_create(
            GDK_WINDOW_XDISPLAY(gdk_window), GDK_WINDOW_XID(gdk_window), GDK_VISUAL_XVISUAL(visual),
            gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window)));
    }
    if (x_canvas_) {
      paint_region(*x_canvas_);
      XFlush(GDK_WINDOW_XDISPLAY(gdk_window));
    } else {
      cairo_xlib_surface_set_size(direct_.get(), gdk_window_get_width(gdk_window),
                                  gdk_window_get_height(gdk_window));
      {
        const CairoPtr cr(cairo_create(direct_.get()));
        CairoCanvas canvas(cr.get());
        paint_region(canvas);
      }
      cairo_surface_flush(direct_.get());
    }
  }
  drop_pending();
}

void DirectPainter::paint_region(Canvas& canvas) {
  for (const PixelRect& r : RectsToPaint(pending_.get())) {
    if (!live()) break;
    host_.paint(canvas, r);
  }
}

void DirectPainter::forget_x_window() {
  if (!x_canvas_ && !direct_) return;
  // Whatever was made on the window went with it: freeing it again fails.
  XErrorTrap trap(gtk_widget_get_display(window_));
  x_canvas_.reset();
  direct_.reset();
}

}  // namespace toolkit::gtk
