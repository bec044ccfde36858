#pragma once
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "toolkit/backend.h"
#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/monitors.h"
#include "toolkit/gtk/widgets/dialog_style.h"
#include "toolkit/gtk/widgets/option_group.h"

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
// Geometry is relative to the primary monitor. This is the window as GTK
// alone makes it, all that a compositor that stacks and focuses every window
// itself needs; a window system that leaves more to the program derives
// from it.
class GtkNativeWindow : public NativeWindow {
 public:
  GtkNativeWindow(WindowHost& host, WindowStyle style, std::shared_ptr<const LoopState> loop,
                  std::shared_ptr<Monitors> monitors);
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;
  ~GtkNativeWindow() override;

  void set_geometry(const PixelRect& rect) override;
  void set_title(const std::string& title) override;
  void set_visible(bool visible) override;
  // The compositor stacks and focuses every window.
  void set_topmost() override {}
  void grab_focus() override {}
  void set_cursor(const CursorImage* cursor) override;
  void invalidate(const PixelRect& rect) override;
  void update() override;
  // The window has no id of its own to give: any other than 0.
  std::uintptr_t handle() const override;
  std::unique_ptr<NativeControl> create_control(const NativeControlDesign& design,
                                                NativeControl* container,
                                                ControlEvents& events) override;
  void set_widget_style(const WidgetStyle& style) override;
  // Transient for the owner and modal: GTK's grab keeps input from the
  // owner (and every other window) while this is shown.
  // Throws WindowError for an owner that is not a window of this backend.
  void set_owner(NativeWindow* owner) override;
  void set_modal(bool modal) override;

 protected:
  WindowHost& host() const { return host_; }
  WindowStyle style() const { return style_; }
  const std::shared_ptr<const LoopState>& loop() const { return loop_; }
  const Monitors& monitors() const { return *monitors_; }
  GtkWidget* window() const { return window_.get(); }
  GtkWidget* area() const { return area_; }
  GdkCursor* cursor() const { return cursor_.get(); }
  bool live() const { return !loop_->quitting; }
  bool dialog() const { return layout_ != nullptr; }
  bool wants_visible() const { return wants_visible_; }
  // Where the window stands now, in root coordinates.
  PixelRect placed() const;

  // Shows or hides the window as last asked, at the next idle; once only
  // however often asked before it runs.
  void schedule_visibility();
  bool visibility_pending() const { return static_cast<bool>(visibility_idle_); }
  // Runs apply_visibility() again after `ms`.
  void retry_visibility_after(guint ms);
  // Shows or hides the window now, as last asked.
  virtual void apply_visibility();
  // The window has just mapped.
  virtual void on_mapped();
  // Before GTK paints a frame of its own into the drawing area.
  virtual void before_frame() {}
  // Input of the user on the window.
  virtual void user_input() {}
  // The owner, now let go, while the window is hidden.
  virtual void owner_let_go(GtkWidget* /*owner*/) {}
  // A new owner was given.
  virtual void owner_taken() {}

  void apply_cursor();
  void apply_geometry();

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnMapEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void OnRealize(GtkWidget*, gpointer self);
  static gboolean ApplyVisibility(gpointer self);

  // Where the host's mouse input comes from: the drawing area, or for a
  // dialog the layout (the drawing area there has no window of its own).
  GtkWidget* pointer_widget() const { return dialog() ? layout_ : area_; }
  // Whether a mouse event is the form's: on a dialog, not on a control.
  bool on_form(GdkWindow* window, double x, double y, bool held) const;
  std::shared_ptr<OptionGroup> option_group(GtkWidget* layout);
  void monitors_changed();

  WindowHost& host_;
  WindowStyle style_;
  std::shared_ptr<const LoopState> loop_;
  OwnedWidget window_;
  GtkWidget* area_ = nullptr;    // owned by window_
  GtkWidget* layout_ = nullptr;  // dialogs only; owned by window_
  std::unique_ptr<DialogStyle> dialog_style_;
  // The option buttons of each layout are one group.
  std::map<GtkWidget*, std::shared_ptr<OptionGroup>> option_groups_;
  GObjectPtr<GdkCursor> cursor_;
  std::optional<PixelRect> geometry_;
  // Asked to cover the whole primary monitor: it follows the monitor.
  bool full_screen_ = false;
  std::shared_ptr<Monitors> monitors_;
  Monitors::Subscription monitors_changed_;
  bool wants_visible_ = false;
  SourceId visibility_idle_;  // pending show or hide
};

}  // namespace toolkit::gtk
