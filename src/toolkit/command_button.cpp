/*
 * Keeps a push button's design values and passes changes on to its native control while there is
 * one. Public getters, setters and press() call touch() first, and a setter given the value
 * already held stops there. Without a native control a change just stays in design_, and sync()
 * hands over the caption and face colour from there.
 */
#include "toolkit/command_button.h"

#include "toolkit/system_colors.h"

namespace toolkit {

CommandButton::CommandButton(Form& owner, std::string name, CommandButtonDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::CommandButton, design.geometry,
                    design.Visible, design.Container, design.TabIndex, design.AccessibleName),
      design_(std::move(design)) {}

std::string CommandButton::Caption() const { return touch(), design_.Caption; }

void CommandButton::Caption(const std::string& v) {
  touch();
  if (v == design_.Caption) return;
  design_.Caption = v;
  if (native()) native()->set_caption(v);
}

Color CommandButton::BackColor() const { return touch(), design_.BackColor; }

void CommandButton::BackColor(Color v) {
  touch();
  if (v == design_.BackColor) return;
  design_.BackColor = v;
  if (native()) native()->set_face_color(face());
}

int CommandButton::Style() const { return touch(), design_.Style; }
bool CommandButton::Default() const { return touch(), design_.Default; }
bool CommandButton::Cancel() const { return touch(), design_.Cancel; }

void CommandButton::press() {
  touch();
  if (Click) Click();
}

// A standard button gives no value, so a BackColor set on it is stored but not passed on as a
// colour.
std::optional<std::uint32_t> CommandButton::face() const {
  if (design_.Style != kButtonGraphical) return std::nullopt;
  return widget_color(design_.BackColor, kColorBtnFace);
}

void CommandButton::sync(NativeControl& native) {
  native.set_caption(design_.Caption);
  native.set_face_color(face());
}

void CommandButton::clicked() {
  // A click from the native control runs inside run_handler; press() calls Click directly.
  run_handler([this] {
    if (Click) Click();
  });
}

}  // namespace toolkit
