#pragma once
#include <functional>
#include <string>

#include "toolkit/widget_control.h"

namespace toolkit {

struct OptionButtonDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string Caption;
  bool Value = false;
};

// An option button. The options in one container are one group: choosing one,
// by the user or from code, clears the others and runs its Click handler.
class OptionButton : public WidgetControl {
 public:
  OptionButton(Form& owner, std::string name, OptionButtonDesign design);

  std::string Caption() const;
  void Caption(const std::string& v);
  bool Value() const;
  // True chooses this option: the others of its group are cleared, and Click
  // runs when it was not chosen before. False clears it alone.
  void Value(bool v);

  std::function<void()> Click;

  // Tab enters a group at its chosen option.
  bool takes_tab_focus() const override;

 protected:
  void sync(NativeControl& native) override;
  void clicked() override;

 private:
  void set_value(bool v);
  bool group_has_choice() const;

  std::string caption_;
  bool value_;
};

}  // namespace toolkit
