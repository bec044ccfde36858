#pragma once
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A check box. GTK ticks or clears it itself when clicked; the control puts
// it back and reports the click, and the form says what it shows.
class CheckBoxControl : public GtkControl {
 public:
  explicit CheckBoxControl(const ControlSite& site);
  void set_caption(const std::string& caption) override;
  void set_checked(bool checked) override;

 private:
  static void OnToggled(GtkToggleButton* button, gpointer self);

  SignalConnection toggled_;
};

}  // namespace toolkit::gtk
