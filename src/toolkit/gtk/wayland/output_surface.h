#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/wayland/solid_base.h"

namespace toolkit::gtk::wayland {

// How a surface stands over its output.
enum class OutputCover {
  kOverlayLayer,  // the layer shell's overlay layer: above every window, keyboard exclusive
  kFullScreen,    // a full-screen window, stacked and focused as the compositor likes
};

// What a surface hands on; positions and rectangles are in the output's real
// pixels from the surface's top left.
struct SurfaceEvents {
  // Paints `clip` (null: the surface stays black).
  std::function<void(cairo_t* cr, const PixelRect& clip)> paint;
  std::function<void(int key_code, int shift)> key_down;
  std::function<void(int button, int shift, double x, double y)> mouse_down;
  std::function<void(int button, int shift, double x, double y)> mouse_up;
  std::function<void(int buttons, int shift, double x, double y)> mouse_move;
};

// One window over the whole of one output, black where nothing is painted,
// shown from construction until destruction. The compositor closing it (an
// output gone) leaves it unmapped; nothing else follows from that. On the
// overlay layer of a compositor that stretches pictures, the window is one
// colour (`solid_base()`) and GTK paints nothing of it: what shows over it
// is for subsurfaces to draw.
class OutputSurface {
 public:
  OutputSurface(GdkMonitor* monitor, OutputCover cover, const std::string& title, GdkCursor* cursor,
                SurfaceEvents events, std::shared_ptr<const LoopState> loop);
  OutputSurface(const OutputSurface&) = delete;
  OutputSurface& operator=(const OutputSurface&) = delete;
  ~OutputSurface();

  GdkMonitor* monitor() const { return monitor_.get(); }
  // The output's scale: real pixels to a logical one.
  int scale() const;
  // Asks for a repaint of this part (real pixels); nothing for a solid base.
  void invalidate(const PixelRect& rect);
  void invalidate_all();
  // The base of one colour, once the window is realized; null when GTK
  // paints the window.
  SolidBase* solid_base() const { return base_.get(); }
  // Its colour (0x00RRGGBB), black until told.
  void set_base_pixel(std::uint32_t pixel);
  // No base of one colour any more: GTK paints the whole window again.
  void paint_itself();
  void set_cursor(GdkCursor* cursor);
  void set_title(const std::string& title);
  // Its GDK window once realized; null before.
  GdkWindow* gdk_window() const { return gtk_widget_get_window(window_.get()); }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnRealize(GtkWidget*, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  bool live() const { return !loop_->quitting; }
  void apply_cursor();

  GObjectPtr<GdkMonitor> monitor_;
  OutputCover cover_;
  std::unique_ptr<SolidBase> base_;  // let go of before the window
  std::uint32_t base_pixel_ = 0;
  GObjectPtr<GdkCursor> cursor_;
  SurfaceEvents events_;
  std::shared_ptr<const LoopState> loop_;
  OwnedWidget window_;  // last: destroyed first, before what its handlers use
};

}  // namespace toolkit::gtk::wayland
