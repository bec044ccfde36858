/*
 * Keeps a scroll bar's range, steps and value, and mirrors them to the native control when there
 * is one. Changes from code and from the user meet in set_value(), which stores the value,
 * forwards it and then runs Change. Keys and native scrolling come in through scrolled(), which
 * clamps the value, while the Value setter refuses one outside the range. A new range goes to the
 * native control before a value that depends on it.
 */
#include "toolkit/controls/scroll_bar.h"

#include <algorithm>

#include "toolkit/key_codes.h"
#include "toolkit/property_error.h"

namespace toolkit {

HScrollBar::HScrollBar(Form& owner, std::string name, ScrollBarDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::HScrollBar, design.geometry,
                    design.Visible, design.Container, design.TabIndex, design.AccessibleName),
      design_(std::move(design)) {}

int HScrollBar::Min() const { return touch(), design_.Min; }
int HScrollBar::Max() const { return touch(), design_.Max; }
int HScrollBar::Value() const { return touch(), design_.Value; }
int HScrollBar::SmallChange() const { return touch(), design_.SmallChange; }
int HScrollBar::LargeChange() const { return touch(), design_.LargeChange; }

// Min may lie above Max; the range is between the two either way.
int HScrollBar::low() const { return std::min(design_.Min, design_.Max); }
int HScrollBar::high() const { return std::max(design_.Min, design_.Max); }

// With a range of 0 to 10 and Value 3, setting Min to 5 moves Value to 5 and runs Change; a value
// still inside the new range stays, and Change does not run.
void HScrollBar::Min(int v) {
  touch();
  design_.Min = v;
  send_range();
  set_value(std::clamp(design_.Value, low(), high()));
}

void HScrollBar::Max(int v) {
  touch();
  design_.Max = v;
  send_range();
  set_value(std::clamp(design_.Value, low(), high()));
}

void HScrollBar::Value(int v) {
  touch();
  if (v < low() || v > high())
    throw InvalidPropertyValue(Name() + ".Value: " + std::to_string(v) + " is outside " +
                               std::to_string(design_.Min) + " to " + std::to_string(design_.Max));
  set_value(v);
}

void HScrollBar::SmallChange(int v) {
  touch();
  if (v < 1) throw InvalidPropertyValue(Name() + ".SmallChange: " + std::to_string(v));
  design_.SmallChange = v;
  send_range();
}

void HScrollBar::LargeChange(int v) {
  touch();
  if (v < 1) throw InvalidPropertyValue(Name() + ".LargeChange: " + std::to_string(v));
  design_.LargeChange = v;
  send_range();
}

void HScrollBar::set_value(int v) {
  // An equal value ends here, so a Change handler that sets the same value again does not call
  // itself without end. The new value is stored before Change runs, so the handler reads it.
  if (v == design_.Value) return;
  design_.Value = v;
  if (native()) native()->set_value(v);
  if (Change) Change();
}

void HScrollBar::send_range() {
  if (native())
    native()->set_range(design_.Min, design_.Max, design_.SmallChange, design_.LargeChange);
}

void HScrollBar::sync(NativeControl& native) {
  native.set_range(design_.Min, design_.Max, design_.SmallChange, design_.LargeChange);
  native.set_value(design_.Value);
}

bool HScrollBar::scroll_key(int key_code, int) {
  // Steps towards Max are positive; Max may lie below Min.
  const int towards_max = design_.Max >= design_.Min ? 1 : -1;
  // With Min 100, Max 0, Value 50 and SmallChange 5, Right steps by -5 to 45. A step past either
  // end stops at that end.
  long target = design_.Value;
  switch (key_code) {
    case kKeyLeft:
    case kKeyUp:
      target -= static_cast<long>(towards_max) * design_.SmallChange;
      break;
    case kKeyRight:
    case kKeyDown:
      target += static_cast<long>(towards_max) * design_.SmallChange;
      break;
    case kKeyPageUp:
      target -= static_cast<long>(towards_max) * design_.LargeChange;
      break;
    case kKeyPageDown:
      target += static_cast<long>(towards_max) * design_.LargeChange;
      break;
    case kKeyHome:
      target = design_.Min;
      break;
    case kKeyEnd:
      target = design_.Max;
      break;
    default:
      return false;
  }
  scrolled(static_cast<int>(std::clamp<long>(target, low(), high())));
  // The key counts as taken even when the value already stood at the end and nothing changed.
  return true;
}

void HScrollBar::scrolled(int value) {
  run_handler([this, value] { set_value(std::clamp(value, low(), high())); });
}

}  // namespace toolkit
