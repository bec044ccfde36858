/*
 * Shows one radio button and passes the user's choice of it to the form as a click. Setting it
 * from the form goes through the shared group, which silences the handlers meanwhile.
 */
#include "toolkit/gtk/widgets/option_button_control.h"

namespace toolkit::gtk {

OptionButtonControl::OptionButtonControl(const ControlSite& site,
                                         std::shared_ptr<OptionGroup> group)
    : GtkControl(site, gtk_radio_button_new_with_label(nullptr, ""), nullptr),
      group_(std::move(group)),
      toggled_(widget(), "toggled", G_CALLBACK(OnToggled), this) {
  // The group keeps the address of toggled_, so the destructor has to leave before that member is
  // destroyed.
  group_->join(GTK_RADIO_BUTTON(widget()), toggled_);
}

OptionButtonControl::~OptionButtonControl() { group_->leave(toggled_); }

void OptionButtonControl::set_caption(const std::string& caption) {
  gtk_button_set_label(GTK_BUTTON(widget()), caption.c_str());
}

void OptionButtonControl::set_checked(bool checked) {
  group_->set_checked(GTK_RADIO_BUTTON(widget()), checked);
}

void OptionButtonControl::OnToggled(GtkToggleButton* button, gpointer self) {
  auto* c = static_cast<OptionButtonControl*>(self);
  // The option that the user's choice clears says nothing: the form clears it.
  if (c->live() && gtk_toggle_button_get_active(button)) c->events().clicked();
}

}  // namespace toolkit::gtk
