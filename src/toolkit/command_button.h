#pragma once
#include <functional>
#include <string>

#include "toolkit/graphics/color.h"
#include "toolkit/widget_control.h"

namespace toolkit {

enum ButtonStyles : int { kButtonStandard = 0, kButtonGraphical = 1 };

struct CommandButtonDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string Caption;
  int Style = kButtonStandard;
  Color BackColor = 0x8000000F;  // button face
  bool Default = false;          // Return presses it, unless another button has the focus
  bool Cancel = false;           // Escape presses it
  std::string AccessibleName;    // for a button whose face says nothing
};

// A push button. In the graphical style its face shows its BackColor.
class CommandButton : public WidgetControl {
 public:
  CommandButton(Form& owner, std::string name, CommandButtonDesign design);

  std::string Caption() const;
  void Caption(const std::string& v);
  Color BackColor() const;
  void BackColor(Color v);
  int Style() const;
  bool Default() const;
  bool Cancel() const;
  // Presses it from code, as a click does.
  void press();

  std::function<void()> Click;

 protected:
  void sync(NativeControl& native) override;
  void clicked() override;

 private:
  std::optional<std::uint32_t> face() const;

  CommandButtonDesign design_;
};

}  // namespace toolkit
