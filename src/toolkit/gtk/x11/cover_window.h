#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"

namespace toolkit::gtk {

// What a cover hands on to the window it belongs to; pointer positions are
// in root coordinates.
struct CoverInput {
  std::function<void(int key_code, int shift)> key_down;
  std::function<void(int button)> mouse_down;
  std::function<void(int button)> mouse_up;
  std::function<void(int buttons, int shift, double root_x, double root_y)> mouse_move;
};

// A plain black borderless window over a monitor that the full-screen
// display does not cover, kept on top, shown from construction until
// destruction. Keys reach it only when it is given the focus.
class CoverWindow {
 public:
  CoverWindow(const PixelRect& rect, GdkCursor* cursor, CoverInput input,
              std::shared_ptr<const LoopState> loop);
  CoverWindow(const CoverWindow&) = delete;
  CoverWindow& operator=(const CoverWindow&) = delete;
  ~CoverWindow();

  const PixelRect& rect() const { return rect_; }
  void move(const PixelRect& rect);
  // Null: the default pointer.
  void set_cursor(GdkCursor* cursor);

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnMapEvent(GtkWidget*, GdkEvent*, gpointer self);
  void apply_geometry();
  void apply_cursor();

  PixelRect rect_;
  GObjectPtr<GdkCursor> cursor_;
  CoverInput input_;
  std::shared_ptr<const LoopState> loop_;
  OwnedWidget window_;
};

}  // namespace toolkit::gtk
