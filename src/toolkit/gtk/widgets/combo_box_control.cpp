#include "toolkit/gtk/widgets/combo_box_control.h"

#include <string>

namespace toolkit::gtk {

namespace {

struct Search {
  GtkWidget* found = nullptr;
};

void FindToggle(GtkWidget* widget, gpointer data) {
  auto* s = static_cast<Search*>(data);
  if (s->found) return;
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    s->found = widget;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindToggle, data);
}

// The button inside the combo box that takes the keyboard: the combo box
// hands the focus on to it.
GtkWidget* FocusButton(GtkWidget* combo) {
  Search s;
  gtk_container_forall(GTK_CONTAINER(combo), FindToggle, &s);
  if (!s.found) throw ControlError("GTK's combo box has no button to take the focus");
  return s.found;
}

GtkWidget* NewCombo() {
  GtkWidget* combo = gtk_combo_box_new();
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  // A long entry is cut short in a narrow box, as the box's size is the form's.
  g_object_set(text, "ellipsize", PANGO_ELLIPSIZE_END, "ypad", 0, nullptr);
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), text, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(combo), text, "text", 0);
  // The drop-down as wide as its longest entry, and never narrower than the box.
  gtk_combo_box_set_popup_fixed_width(GTK_COMBO_BOX(combo), FALSE);
  return combo;
}

}  // namespace

ComboBoxControl::ComboBoxControl(const ControlSite& site) : ComboBoxControl(site, NewCombo()) {}

ComboBoxControl::ComboBoxControl(const ControlSite& site, GtkWidget* combo)
    : GtkControl(site, combo, FocusButton(combo)),
      store_(gtk_list_store_new(1, G_TYPE_STRING)),
      changed_(combo, "changed", G_CALLBACK(OnChanged), this) {
  {
    const SignalConnection::Blocked quiet(changed_);
    gtk_combo_box_set_model(this->combo(), GTK_TREE_MODEL(store_.get()));
  }
  name_for_screen_readers(combo);
}

ComboBoxControl::~ComboBoxControl() {
  const SignalConnection::Blocked quiet(changed_);
  gtk_combo_box_popdown(combo());
  gtk_combo_box_set_model(combo(), nullptr);
}

int ComboBoxControl::row_count() const {
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_.get()), nullptr);
}

void ComboBoxControl::reset_items(const std::vector<std::string_view>& items) {
  const SignalConnection::Blocked quiet(changed_);
  // Filled while detached: the box builds its drop-down once.
  gtk_combo_box_set_model(combo(), nullptr);
  gtk_list_store_clear(store_.get());
  std::string text;
  for (std::string_view item : items) {
    text.assign(item);
    gtk_list_store_insert_with_values(store_.get(), nullptr, -1, 0, text.c_str(), -1);
  }
  gtk_combo_box_set_model(combo(), GTK_TREE_MODEL(store_.get()));
  show_current();
}

void ComboBoxControl::insert_item(int index, std::string_view item) {
  const SignalConnection::Blocked quiet(changed_);
  const std::string text(item);
  gtk_list_store_insert_with_values(store_.get(), nullptr, index, 0, text.c_str(), -1);
  show_current();
}

void ComboBoxControl::remove_item(int index) {
  const SignalConnection::Blocked quiet(changed_);
  GtkTreeIter iter;
  if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store_.get()), &iter, nullptr, index))
    gtk_list_store_remove(store_.get(), &iter);
  show_current();
}

void ComboBoxControl::set_list_state(int current, const std::vector<int>&) {
  current_ = current;
  show_current();
}

void ComboBoxControl::show_current() {
  const SignalConnection::Blocked quiet(changed_);
  const int shown = current_ >= 0 && current_ < row_count() ? current_ : -1;
  if (gtk_combo_box_get_active(combo()) != shown) gtk_combo_box_set_active(combo(), shown);
}

void ComboBoxControl::OnChanged(GtkComboBox* combo, gpointer self) {
  auto* c = static_cast<ComboBoxControl*>(self);
  const int chosen = gtk_combo_box_get_active(combo);
  // The form's entry until it takes the choice and says so; a choice it never
  // hears of changes nothing.
  c->show_current();
  if (chosen >= 0 && c->live()) c->events().chosen(chosen);
}

}  // namespace toolkit::gtk
