#pragma once
#include <gtk/gtk.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/loop_state.h"
#include "toolkit/gtk/signal_connection.h"
#include "toolkit/native_control.h"

namespace toolkit::gtk {

// A control that cannot be made as asked.
class ControlError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Where a control's widget goes and whom it tells.
struct ControlSite {
  GtkWidget* layout;  // a FixedLayout: the window's client area, or a frame's
  ControlEvents& events;
  std::shared_ptr<const LoopState> loop;
  NativeControlDesign design;
};

// What every kind of control's widget does alike: it lies at its rectangle in
// its layout, shows or hides, is enabled or not, takes the focus and reports
// getting it.
class GtkControl : public NativeControl {
 public:
  GtkControl(const GtkControl&) = delete;
  GtkControl& operator=(const GtkControl&) = delete;
  ~GtkControl() override = default;

  void set_rect(const PixelRect& rect) override;
  void set_visible(bool visible) override;
  void grab_focus() override;
  // Insensitive: greyed, and GTK gives it neither input nor the focus.
  void set_enabled(bool enabled) override;

 protected:
  // Takes over `widget` (floating or not) and puts it in the layout;
  // `focus_widget` (one inside it; null: the widget itself) takes the keyboard.
  GtkControl(const ControlSite& site, GtkWidget* widget, GtkWidget* focus_widget);

  // The widget placed in the layout.
  GtkWidget* widget() const { return widget_.get(); }
  GtkWidget* focus_widget() const { return focus_widget_; }
  ControlEvents& events() const { return events_; }
  // Once the loop is quitting, nothing reaches the control.
  bool live() const { return !loop_->quitting; }
  // What a screen reader calls a control without a caption of its own.
  void name_for_screen_readers(GtkWidget* widget) const;

 private:
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);

  // Destroyed, which also takes it out of its layout (a frame destroyed first
  // has done so), after the handler below is disconnected.
  HeldWidget widget_;
  GtkWidget* focus_widget_;  // widget_ or inside it
  ControlEvents& events_;
  std::shared_ptr<const LoopState> loop_;
  std::string accessible_name_;
  SignalConnection focus_in_;
};

}  // namespace toolkit::gtk
