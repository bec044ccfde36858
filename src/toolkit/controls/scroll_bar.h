#pragma once
#include <functional>
#include <string>

#include "toolkit/widget_control.h"

namespace toolkit {

struct ScrollBarDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string AccessibleName;
  int Min = 0;
  int Max = 32767;
  int Value = 0;
  int SmallChange = 1;
  int LargeChange = 1;
};

// A horizontal scroll bar whose value runs from Min (left) to Max (right),
// whole numbers only. A value outside the range is refused. With the focus it
// takes the keys a scroll bar takes: Left and Up move it by SmallChange
// towards Min, Right and Down towards Max, Page Up and Page Down by
// LargeChange, Home and End to Min and Max; each change runs Change as a
// click on an arrow does.
class HScrollBar : public WidgetControl {
 public:
  HScrollBar(Form& owner, std::string name, ScrollBarDesign design);

  int Min() const;
  int Max() const;
  int Value() const;
  int SmallChange() const;
  int LargeChange() const;
  // A new end of the range brings Value inside it.
  void Min(int v);
  void Max(int v);
  // Throws InvalidPropertyValue outside Min to Max.
  void Value(int v);
  // Throws InvalidPropertyValue below 1.
  void SmallChange(int v);
  void LargeChange(int v);

  // Runs when the value changes, by the user or from code.
  std::function<void()> Change;

 protected:
  void sync(NativeControl& native) override;
  void scrolled(int value) override;
  bool scroll_key(int key_code, int shift) override;

 private:
  int low() const;
  int high() const;
  void set_value(int v);
  void send_range();

  ScrollBarDesign design_;
};

}  // namespace toolkit
