#pragma once
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A horizontal scroll bar of whole values, Min at the left: a range whose
// Min lies above its Max runs the other way. An arrow pressed moves it by
// SmallChange at once, then again and again while held, as a dialog's scroll
// bar does (GTK's own arrows creep by fractions, which whole values stop).
// With the focus, it takes the keys its control gives it.
class ScrollBarControl : public GtkControl {
 public:
  explicit ScrollBarControl(const ControlSite& site);
  ~ScrollBarControl() override;
  void set_range(int min, int max, int small_change, int large_change) override;
  void set_value(int value) override;

 private:
  static gboolean OnChangeValue(GtkRange*, GtkScrollType, gdouble value, gpointer self);
  static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static void OnEventAfter(GtkWidget*, GdkEvent* event, gpointer self);
  static gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean Repeat(gpointer self);

  GtkAdjustment* adjustment() const;
  // Shows the whole value nearest to `value` and reports it when it moved.
  void move_to(double value);
  void step();
  void stop_stepping();

  bool pressing_ = false;        // a press is being handled by GTK
  bool moved_in_press_ = false;  // ... and it moved the slider (trough, page)
  double press_x_ = 0;
  int stepping_ = 0;  // an arrow held: -1 the left one, 1 the right
  SourceId repeat_;   // the next step while it is held
  SignalConnection change_value_;
  SignalConnection press_;
  SignalConnection event_after_;
  SignalConnection release_;
  SignalConnection key_;
};

}  // namespace toolkit::gtk
