#pragma once
#include "toolkit/gtk/gtk_control.h"

namespace toolkit::gtk {

// A horizontal scroll bar of whole values, Min at the left: a range whose
// Min lies above its Max runs the other way.
class ScrollBarControl : public GtkControl {
 public:
  explicit ScrollBarControl(const ControlSite& site);
  void set_range(int min, int max, int small_change, int large_change) override;
  void set_value(int value) override;

 private:
  static gboolean OnChangeValue(GtkRange*, GtkScrollType, gdouble value, gpointer self);

  GtkAdjustment* adjustment() const;

  SignalConnection change_value_;
};

}  // namespace toolkit::gtk
