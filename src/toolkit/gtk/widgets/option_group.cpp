#include "toolkit/gtk/widgets/option_group.h"

#include <algorithm>
#include <memory>

namespace toolkit::gtk {

OptionGroup::OptionGroup() : none_(HoldWidget(gtk_radio_button_new(nullptr))) {}

void OptionGroup::join(GtkRadioButton* radio, const SignalConnection& toggled) {
  // Joining leaves the newcomer clear: the hidden radio stays chosen.
  gtk_radio_button_join_group(radio, GTK_RADIO_BUTTON(none_.get()));
  // Only the address is kept: the connection must stay in place until leave.
  members_.push_back(&toggled);
}

void OptionGroup::leave(const SignalConnection& toggled) {
  members_.erase(std::remove(members_.begin(), members_.end(), &toggled), members_.end());
}

void OptionGroup::set_checked(GtkRadioButton* radio, bool checked) {
  // Choosing one radio also toggles the one it replaces, so all handlers are blocked until this
  // vector goes. Clearing a radio that is not active changes nothing, so another option's choice
  // survives.
  std::vector<std::unique_ptr<SignalConnection::Blocked>> quiet;
  for (const SignalConnection* m : members_)
    quiet.push_back(std::make_unique<SignalConnection::Blocked>(*m));
  GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(radio);
  if (checked)
    gtk_toggle_button_set_active(toggle, TRUE);
  else if (gtk_toggle_button_get_active(toggle))
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none_.get()), TRUE);
}

}  // namespace toolkit::gtk
