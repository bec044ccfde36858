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
      window_gone_(std::move(window_gone)),
      pending_(cairo_region_create()) {}

DirectPainter::~DirectPainter() {
  if (paint_idle_ != 0) g_source_remove(paint_idle_);
  forget_x_window();  // its pixmaps and GCs go before the window
  cairo_region_destroy(pending_);
}

void DirectPainter::invalidate(const PixelRect& rect) {
  const cairo_rectangle_int_t r{rect.x, rect.y, rect.width, rect.height};
  cairo_region_union_rectangle(pending_, &r);
  if (paint_idle_ == 0)
    paint_idle_ =
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &DirectPainter::PaintPending, this, nullptr);
}

gboolean DirectPainter::PaintPending(gpointer self) {
  auto* p = static_cast<DirectPainter*>(self);
  p->paint_idle_ = 0;
  p->paint_pending();
  return G_SOURCE_REMOVE;
}

void DirectPainter::paint_pending() {
  if (paint_idle_ != 0) {
    g_source_remove(paint_idle_);
    paint_idle_ = 0;
  }
  if (cairo_region_is_empty(pending_)) return;
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (window_gone_()) {
    // Nowhere to paint: a new X window is painted whole when it maps.
  } else if (!MappedOnScreen(window_)) {
    // Not on the screen: the expose when it maps paints it all.
    gtk_widget_queue_draw_region(area_, pending_);
  } else if (live() && gdk_window) {
    if (!x_canvas_ && !direct_) {
      GdkVisual* visual = gdk_window_get_visual(gdk_window);
      x_canvas_ = XCanvas::Create(GDK_WINDOW_XDISPLAY(gdk_window), GDK_WINDOW_XID(gdk_window),
                                  GDK_VISUAL_XVISUAL(visual), gdk_visual_get_depth(visual));
      if (!x_canvas_)
        direct_ = cairo_xlib_surface_create(
            GDK_WINDOW_XDISPLAY(gdk_window), GDK_WINDOW_XID(gdk_window), GDK_VISUAL_XVISUAL(visual),
            gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window));
    }
    if (x_canvas_) {
      paint_region(*x_canvas_);
      XFlush(GDK_WINDOW_XDISPLAY(gdk_window));
    } else {
      cairo_xlib_surface_set_size(direct_, gdk_window_get_width(gdk_window),
                                  gdk_window_get_height(gdk_window));
      cairo_t* cr = cairo_create(direct_);
      CairoCanvas canvas(cr);
      paint_region(canvas);
      cairo_destroy(cr);
      cairo_surface_flush(direct_);
    }
  }
  drop_pending();
}

void DirectPainter::paint_region(Canvas& canvas) {
  for (const PixelRect& r : RectsToPaint(pending_)) {
    if (!live()) break;
    host_.paint(canvas, r);
  }
}

void DirectPainter::forget_x_window() {
  if (!x_canvas_ && !direct_) return;
  // Whatever was made on the window went with it: freeing it again fails.
  XErrorTrap trap(gtk_widget_get_display(window_));
  x_canvas_.reset();
  if (direct_) cairo_surface_destroy(direct_);
  direct_ = nullptr;
}

void DirectPainter::drop_pending() {
  cairo_region_t* empty = cairo_region_create();
  cairo_region_destroy(pending_);
  pending_ = empty;
}

}  // namespace toolkit::gtk
