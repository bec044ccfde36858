/*
 * Declares a radio button control that shares its group with the container's other options and
 * reports when the user chooses it.
 */
#pragma once
#include <memory>

#include "toolkit/gtk/widgets/gtk_control.h"
#include "toolkit/gtk/widgets/option_group.h"

namespace toolkit::gtk {

// An option button, one of its container's group.
class OptionButtonControl : public GtkControl {
 public:
  OptionButtonControl(const ControlSite& site, std::shared_ptr<OptionGroup> group);
  ~OptionButtonControl() override;
  void set_caption(const std::string& caption) override;
  void set_checked(bool checked) override;

 private:
  static void OnToggled(GtkToggleButton* button, gpointer self);

  // Shared ownership keeps the group, with its hidden radio, alive until the last option has left
  // it.
  std::shared_ptr<OptionGroup> group_;
  SignalConnection toggled_;
};

}  // namespace toolkit::gtk
