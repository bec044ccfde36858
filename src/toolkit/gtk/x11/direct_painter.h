#pragma once
#include <cairo.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "toolkit/backend.h"
#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/x11/x_canvas.h"

namespace toolkit::gtk {

// Paints what was invalidated on a shown window at the next idle, straight
// onto its X window, without a frame of GTK's own (a fade tick changes one
// small rectangle, and a whole GTK frame for it costs more than the tick).
class DirectPainter {
 public:
  // `window_gone` tells whether the X window is gone (destroyed by another
  // program) and not yet made anew.
  DirectPainter(GtkWidget* window, GtkWidget* area, WindowHost& host,
                std::shared_ptr<const LoopState> loop, std::function<bool()> window_gone);
  DirectPainter(const DirectPainter&) = delete;
  DirectPainter& operator=(const DirectPainter&) = delete;
  ~DirectPainter();

  void invalidate(const PixelRect& rect);
  // Paints what is pending now.
  void paint_pending();
  // GTK is about to paint a frame of its own.
  void frame_coming() {
    if (x_canvas_) x_canvas_->drawable_changed();
  }
  // Drops what was made for an X window that is gone.
  void forget_x_window();
  // A new X window is painted whole when it maps.
  void drop_pending() { pending_ = EmptyRegion(); }

 private:
  static gboolean PaintPending(gpointer self);
  void paint_region(Canvas& canvas);
  bool live() const { return !loop_->quitting; }

  GtkWidget* window_;  // both outlive this
  GtkWidget* area_;
  WindowHost& host_;
  std::shared_ptr<const LoopState> loop_;
  std::function<bool()> window_gone_;
  CairoRegionPtr pending_ = EmptyRegion();
  std::unique_ptr<XCanvas> x_canvas_;
  CairoSurfacePtr direct_;  // when the visual is not the images' own
  SourceId paint_idle_;
};

}  // namespace toolkit::gtk
