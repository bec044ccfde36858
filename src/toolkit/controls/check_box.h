#pragma once
#include <functional>
#include <string>

#include "toolkit/widget_control.h"

namespace toolkit {

enum CheckBoxValues : int { kUnchecked = 0, kChecked = 1 };

struct CheckBoxDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string Caption;
  int Value = kUnchecked;
};

// A check box: a click ticks or clears it.
class CheckBox : public WidgetControl {
 public:
  CheckBox(Form& owner, std::string name, CheckBoxDesign design);

  std::string Caption() const;
  void Caption(const std::string& v);
  int Value() const;
  // 0 or 1; throws InvalidPropertyValue for anything else. A change runs Click.
  void Value(int v);

  std::function<void()> Click;

 protected:
  void sync(NativeControl& native) override;
  void clicked() override;

 private:
  std::string caption_;
  int value_;
};

}  // namespace toolkit
