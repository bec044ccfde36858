#include "toolkit/gtk/widgets/check_box_control.h"

namespace toolkit::gtk {

CheckBoxControl::CheckBoxControl(const ControlSite& site)
    : GtkControl(site, gtk_check_button_new_with_label(""), nullptr),
      toggled_(widget(), "toggled", G_CALLBACK(OnToggled), this) {}

void CheckBoxControl::set_caption(const std::string& caption) {
  gtk_button_set_label(GTK_BUTTON(widget()), caption.c_str());
}

void CheckBoxControl::set_checked(bool checked) {
  const SignalConnection::Blocked quiet(toggled_);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget()), checked);
}

void CheckBoxControl::OnToggled(GtkToggleButton* button, gpointer self) {
  auto* c = static_cast<CheckBoxControl*>(self);
  // Back as it was: the form decides what the click makes of it, and shows
  // that; a click it never hears of changes nothing.
  c->set_checked(!gtk_toggle_button_get_active(button));
  if (c->live()) c->events().clicked();
}

}  // namespace toolkit::gtk
