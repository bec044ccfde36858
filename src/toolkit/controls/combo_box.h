#pragma once
#include <functional>
#include <string>
#include <vector>

#include "toolkit/widget_control.h"

namespace toolkit {

struct ComboBoxDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string AccessibleName;
};

// A drop-down list: one entry shows, the others drop down to be chosen.
class ComboBox : public WidgetControl {
 public:
  ComboBox(Form& owner, std::string name, ComboBoxDesign design);

  void AddItem(const std::string& item);
  void Clear();
  std::string List(long index) const;  // an empty text outside the list
  long ListCount() const;
  long ListIndex() const;
  // -1 to the last index; throws InvalidPropertyValue otherwise. A change runs Click.
  void ListIndex(long v);
  // The text of the current entry.
  std::string Text() const;

  std::function<void()> Click;

 protected:
  void sync(NativeControl& native) override;
  void chosen(int index) override;

 private:
  void send_current();

  std::vector<std::string> items_;
  long current_ = -1;
};

}  // namespace toolkit
