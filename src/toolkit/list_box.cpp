/*
 * Stores texts in insertion order behind bounds-checked reads. Each method calls touch() first,
 * and a negative or too large index gives an empty text.
 */
#include "toolkit/list_box.h"

namespace toolkit {

void ListBox::AddItem(const std::string& item) {
  touch();
  items_.push_back(item);
}

std::string ListBox::List(long index) const {
  touch();
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
  return items_[static_cast<std::size_t>(index)];
}

long ListBox::ListCount() const { return touch(), static_cast<long>(items_.size()); }

void ListBox::Clear() {
  touch();
  items_.clear();
}

}  // namespace toolkit
