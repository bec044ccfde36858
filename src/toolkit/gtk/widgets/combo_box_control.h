#pragma once
#include "toolkit/gtk/widgets/gtk_control.h"

namespace toolkit::gtk {

// A drop-down list of one-line texts. The form owns the current entry: a
// choice of the user's is reported, and the list shows what the form says.
class ComboBoxControl : public GtkControl {
 public:
  explicit ComboBoxControl(const ControlSite& site);
  ~ComboBoxControl() override;

  void reset_items(const std::vector<std::string_view>& items) override;
  void insert_item(int index, std::string_view item) override;
  void remove_item(int index) override;
  void set_list_state(int current, const std::vector<int>& selected) override;

 private:
  ComboBoxControl(const ControlSite& site, GtkWidget* combo);

  static void OnChanged(GtkComboBox* combo, gpointer self);

  GtkComboBox* combo() const { return GTK_COMBO_BOX(widget()); }
  int row_count() const;
  // Shows the form's current entry, without reporting it.
  void show_current();

  GObjectPtr<GtkListStore> store_;
  int current_ = -1;  // the form's current entry
  SignalConnection changed_;
};

}  // namespace toolkit::gtk
