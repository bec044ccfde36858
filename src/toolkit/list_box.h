#pragma once
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace toolkit {

// An unsorted list of texts, kept in the order they were added.
class ListBox : public Control {
 public:
  ListBox(Form& owner, std::string name) : Control(owner, std::move(name)) {}

  void AddItem(const std::string& item);
  // The entry at `index`; an empty text outside the list.
  std::string List(long index) const;
  long ListCount() const;
  void Clear();

 private:
  std::vector<std::string> items_;
};

}  // namespace toolkit
