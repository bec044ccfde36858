/*
 * Keeps the tick state and caption here and mirrors them to the native control whenever one
 * exists; sync() hands over both at once. User clicks and program assignments share the Value
 * setter, so either runs Click once per actual change.
 */
#include "toolkit/controls/check_box.h"

#include "toolkit/property_error.h"

namespace toolkit {

// A design value other than kChecked starts as unchecked instead of throwing, and Click does not
// run.
CheckBox::CheckBox(Form& owner, std::string name, CheckBoxDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::CheckBox, design.geometry, design.Visible,
                    design.Container, design.TabIndex, {}),
      caption_(std::move(design.Caption)),
      value_(design.Value == kChecked ? kChecked : kUnchecked) {}

std::string CheckBox::Caption() const { return touch(), caption_; }

void CheckBox::Caption(const std::string& v) {
  touch();
  if (v == caption_) return;
  caption_ = v;
  if (native()) native()->set_caption(v);
}

int CheckBox::Value() const { return touch(), value_; }

void CheckBox::Value(int v) {
  touch();
  if (v != kUnchecked && v != kChecked)
    throw InvalidPropertyValue(Name() + ".Value: " + std::to_string(v));
  if (v == value_) return;
  value_ = v;
  if (native()) native()->set_checked(v == kChecked);
  // Runs last, so the handler reads the new value.
  if (Click) Click();
}

void CheckBox::sync(NativeControl& native) {
  native.set_caption(caption_);
  native.set_checked(value_ == kChecked);
}

void CheckBox::clicked() {
  run_handler([this] { Value(value_ == kChecked ? kUnchecked : kChecked); });
}

}  // namespace toolkit
