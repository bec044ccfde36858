/*
 * Keeps one option's caption and value, and clears the other options in the same container when
 * this one is chosen. User clicks and code both choose through Value(true), which alone runs
 * Click; set_value() changes one button and its native control without touching the group.
 */
#include "toolkit/controls/option_button.h"

#include "toolkit/form.h"

namespace toolkit {

OptionButton::OptionButton(Form& owner, std::string name, OptionButtonDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::OptionButton, design.geometry,
                    design.Visible, design.Container, design.TabIndex, {}),
      caption_(std::move(design.Caption)),
      value_(design.Value) {}

std::string OptionButton::Caption() const { return touch(), caption_; }

void OptionButton::Caption(const std::string& v) {
  touch();
  if (v == caption_) return;
  caption_ = v;
  if (native()) native()->set_caption(v);
}

bool OptionButton::Value() const { return touch(), value_; }

void OptionButton::Value(bool v) {
  touch();
  if (!v) {
    set_value(false);
    return;
  }
  for (WidgetControl* w : Parent().widgets()) {
    // The kind test comes before the cast, which relies on it. Others are cleared through
    // set_value(), so their Click handlers do not run.
    if (w == this || w->kind() != ControlKind::OptionButton || w->Container() != Container())
      continue;
    static_cast<OptionButton*>(w)->set_value(false);
  }
  const bool was = value_;
  set_value(true);
  if (!was && Click) Click();
}

void OptionButton::set_value(bool v) {
  if (v == value_) return;
  value_ = v;
  if (native()) native()->set_checked(v);
}

bool OptionButton::group_has_choice() const {
  for (WidgetControl* w : Parent().widgets())
    if (w->kind() == ControlKind::OptionButton && w->Container() == Container() &&
        static_cast<OptionButton*>(w)->value_)
      return true;
  return false;
}

// With no option chosen, each option of the group that the base class admits can take the focus;
// otherwise only a chosen one can.
bool OptionButton::takes_tab_focus() const {
  return WidgetControl::takes_tab_focus() && (value_ || !group_has_choice());
}

void OptionButton::sync(NativeControl& native) {
  native.set_caption(caption_);
  native.set_checked(value_);
}

void OptionButton::clicked() {
  run_handler([this] {
    if (!value_) Value(true);
  });
}

}  // namespace toolkit
