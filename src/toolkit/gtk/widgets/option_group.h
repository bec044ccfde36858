#pragma once
#include <gtk/gtk.h>

#include <vector>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/signal_connection.h"

namespace toolkit::gtk {

// The option buttons of one container, as one GTK radio group. The form may
// have none of them chosen, which GTK's radio groups do not allow: a hidden
// radio of the group, never placed anywhere, is the one chosen then.
class OptionGroup {
 public:
  OptionGroup();
  OptionGroup(const OptionGroup&) = delete;
  OptionGroup& operator=(const OptionGroup&) = delete;

  // `toggled` is the radio's handler, kept quiet while the form sets a choice.
  void join(GtkRadioButton* radio, const SignalConnection& toggled);
  void leave(const SignalConnection& toggled);
  // Chooses the radio, or clears it (choosing the hidden one), without any
  // radio of the group reporting the change.
  void set_checked(GtkRadioButton* radio, bool checked);

 private:
  HeldWidget none_;
  std::vector<const SignalConnection*> members_;
};

}  // namespace toolkit::gtk
