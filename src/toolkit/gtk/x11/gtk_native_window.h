#pragma once
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/widgets/dialog_style.h"
#include "toolkit/gtk/widgets/option_group.h"
#include "toolkit/gtk/x11/cover_window.h"
#include "toolkit/gtk/x11/destroy_watch.h"
#include "toolkit/gtk/x11/monitor_watch.h"
#include "toolkit/gtk/x11/x_canvas.h"

namespace toolkit::gtk {

// A window that cannot be set up as asked.
class WindowError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A GtkWindow whose client area is one GtkDrawingArea: the host paints all of
// it and gets its input. A dialog window lays its controls' widgets over the
// drawing area in a FixedLayout; the host then paints what lies under them
// and gets the input that none of them takes.
//
// Geometry is relative to the primary monitor. A borderless window made
// topmost is the full-screen display: while shown, a black cover over every
// other monitor hands its input on to the host as the window's own. Made
// topmost, it is override-redirect from its next map on, like its covers, and
// takes the keyboard focus itself: at the map, and back from any other
// program's window while it is shown.
class GtkNativeWindow : public NativeWindow {
 public:
  GtkNativeWindow(WindowHost& host, WindowStyle style, std::shared_ptr<const LoopState> loop,
                  std::shared_ptr<MonitorWatch> monitors);
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;
  ~GtkNativeWindow() override;

  void set_geometry(const PixelRect& rect) override;
  void set_title(const std::string& title) override;
  void set_visible(bool visible) override;
  void set_topmost() override;
  void set_cursor(const CursorImage* cursor) override;
  void grab_focus() override;
  void invalidate(const PixelRect& rect) override;
  void update() override;
  std::uintptr_t handle() const override;
  std::unique_ptr<NativeControl> create_control(const NativeControlDesign& design,
                                                NativeControl* container,
                                                ControlEvents& events) override;
  void set_widget_style(const WidgetStyle& style) override;
  // Transient for the owner and modal: GTK's grab keeps input from the
  // owner (and every other window) while this is shown. Once the window is
  // hidden with its owner let go, the owner takes the keyboard back.
  // Throws WindowError for an owner that is not a window of this backend.
  void set_owner(NativeWindow* owner) override;
  void set_modal(bool modal) override;

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  // Another program destroyed the X window.
  static gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer self);
  // The same for the program's leader window.
  static GdkFilterReturn OnLeaderEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void x_window_destroyed();
  static gboolean OnMapEvent(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean Refocus(gpointer self);
  static gboolean RetryGrab(gpointer self);
  void grab_keyboard();
  // Fills the window with its background (the display's is black) after a
  // map, until our first paint.
  void clear_to_background();
  static void OnRealize(GtkWidget*, gpointer self);
  // A window whose X window is gone gets a new one, as it was.
  void make_x_window_anew();
  // Drops what was made for the X window that is gone.
  void forget_x_window();
  static gboolean ApplyVisibility(gpointer self);
  static gboolean PaintPending(gpointer self);
  // Paints the invalidated rectangles straight onto the window.
  void paint_pending();
  void paint_region(Canvas& canvas);

  bool live() const { return !loop_->quitting; }
  bool dialog() const { return layout_ != nullptr; }
  // Where the host's mouse input comes from: the drawing area, or for a
  // dialog the layout (the drawing area there has no window of its own).
  GtkWidget* pointer_widget() const { return dialog() ? layout_ : area_; }
  // Whether a mouse event is the form's: on a dialog, not on a control.
  bool on_form(GdkWindow* window, double x, double y, bool held) const;
  std::shared_ptr<OptionGroup> option_group(GtkWidget* layout);
  bool mapped() const;
  // Whether a window manager stacks the window and hands it the focus.
  bool managed() const;
  void apply_cursor();
  void apply_topmost();
  void apply_focus();
  // Input of the user on the window or a cover: the focus may be tried again.
  void user_input() { focus_tried_ = false; }
  void apply_geometry();
  // Where the window stands now, in root coordinates.
  PixelRect placed() const;
  // The covers that the window should have now: made, moved or dropped.
  void sync_covers();
  void monitors_changed();

  WindowHost& host_;
  WindowStyle style_;
  std::shared_ptr<const LoopState> loop_;
  GtkWidget* window_ = nullptr;  // owned: destroyed with this
  GtkWidget* area_ = nullptr;    // owned by window_
  GtkWidget* layout_ = nullptr;  // dialogs only; owned by window_
  std::unique_ptr<DialogStyle> dialog_style_;
  // The option buttons of each layout are one group.
  std::map<GtkWidget*, std::shared_ptr<OptionGroup>> option_groups_;
  GObjectPtr<GdkCursor> cursor_;
  std::optional<PixelRect> geometry_;
  // Asked to cover the whole primary monitor: it follows the monitor.
  bool full_screen_ = false;
  std::shared_ptr<MonitorWatch> monitors_;
  MonitorWatch::Subscription monitors_changed_;
  std::vector<std::unique_ptr<CoverWindow>> covers_;
  bool topmost_ = false;
  bool refocus_connected_ = false;
  guint refocus_idle_ = 0;  // pending check of where the focus went
  bool wants_focus_ = false;
  // No fight for the focus: one attempt after each change of the focus to
  // another window and after each input of the user. A window that takes the
  // focus back from the attempt keeps it, and the keyboard is grabbed instead.
  bool focus_tried_ = false;
  unsigned long focus_taker_ = 0;  // who had the focus when it was last tried
  bool keyboard_grabbed_ = false;
  // Another program held the keyboard (a menu, say): tried again a while.
  guint grab_retry_ = 0;
  int grab_retries_ = 0;
  bool wants_visible_ = false;
  guint visibility_idle_ = 0;  // pending show or hide
  int release_waits_ = 0;      // for a window manager to let go after a hide
  // The owner let go while a hide was pending: it takes the focus once the
  // hide is done.
  GObjectWeakPtr<GtkWidget> focus_after_hide_;
  // Invalidated while shown: painted at the next idle straight onto the X
  // window, without a frame of GTK's own (a fade tick changes one small
  // rectangle, and a whole GTK frame for it costs more than the tick).
  cairo_region_t* pending_ = nullptr;
  std::unique_ptr<XCanvas> x_canvas_;
  cairo_surface_t* direct_ = nullptr;  // when the visual is not the images' own
  guint paint_idle_ = 0;
  // The X window was destroyed from outside: a new one is made before the
  // window is shown again.
  bool x_window_gone_ = false;
  std::unique_ptr<DestroyWatch> destroy_watch_;
};

}  // namespace toolkit::gtk
