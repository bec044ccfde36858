#pragma once
#include <string>

#include "toolkit/graphics/color.h"
#include "toolkit/graphics/font.h"
#include "toolkit/widget_control.h"

namespace toolkit {

struct LabelDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  bool AutoSize = false;
  Color ForeColor = 0x80000012;  // button text
  toolkit::Font font;
  std::string Caption;
};

// A label. An auto-sizing label takes the size of its caption drawn in its
// font, lines broken at CR LF.
class Label : public WidgetControl {
 public:
  Label(Form& owner, std::string name, LabelDesign design);

  std::string Caption() const;
  void Caption(const std::string& v);
  Color ForeColor() const;
  void ForeColor(Color v);

  std::string FontName() const;
  float FontSize() const;
  bool FontBold() const;
  bool FontItalic() const;
  bool FontUnderline() const;
  bool FontStrikethrough() const;
  void FontName(const std::string& v);
  void FontSize(float v);
  void FontBold(bool v);
  void FontItalic(bool v);
  void FontUnderline(bool v);
  void FontStrikethrough(bool v);

 protected:
  void form_loaded() override;
  void sync(NativeControl& native) override;

 private:
  void fit();
  void font_changed();

  LabelDesign design_;
};

}  // namespace toolkit
