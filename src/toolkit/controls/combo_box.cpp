/*
 * Keeps the entries and the selected index as the authoritative state, with -1 for no selection,
 * and forwards changes to the native control if there is one. A user's choice goes through the
 * same ListIndex setter as a program's, so both run Click only when the index changes.
 */
#include "toolkit/controls/combo_box.h"

#include "toolkit/property_error.h"

namespace toolkit {

ComboBox::ComboBox(Form& owner, std::string name, ComboBoxDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::ComboBox, design.geometry, design.Visible,
                    design.Container, design.TabIndex, design.AccessibleName) {}

void ComboBox::AddItem(const std::string& item) {
  touch();
  items_.push_back(item);
  if (native()) native()->insert_item(static_cast<int>(items_.size() - 1), item);
}

void ComboBox::Clear() {
  touch();
  items_.clear();
  // Drops the selection directly, without running Click.
  current_ = -1;
  if (native()) native()->reset_items({});
}

std::string ComboBox::List(long index) const {
  touch();
  if (index < 0 || index >= static_cast<long>(items_.size())) return {};
  return items_[static_cast<std::size_t>(index)];
}

long ComboBox::ListCount() const { return touch(), static_cast<long>(items_.size()); }
long ComboBox::ListIndex() const { return touch(), current_; }
// With nothing selected, List(-1) yields an empty string.
std::string ComboBox::Text() const { return List(ListIndex()); }

void ComboBox::ListIndex(long v) {
  touch();
  if (v < -1 || v >= static_cast<long>(items_.size()))
    throw InvalidPropertyValue(Name() + ".ListIndex: no entry " + std::to_string(v));
  if (v == current_) return;
  current_ = v;
  send_current();
  if (Click) Click();
}

void ComboBox::send_current() {
  if (native()) native()->set_list_state(static_cast<int>(current_), {});
}

void ComboBox::sync(NativeControl& native) {
  // The views borrow the strings in items_, which must stay unchanged during the call.
  std::vector<std::string_view> all(items_.begin(), items_.end());
  native.reset_items(all);
  // The selection follows the entries because its index refers to them.
  native.set_list_state(static_cast<int>(current_), {});
}

void ComboBox::chosen(int index) {
  run_handler([this, index] {
    // An index outside the list is ignored here, where the setter would throw.
    if (index >= 0 && index < static_cast<int>(items_.size())) ListIndex(index);
  });
}

}  // namespace toolkit
