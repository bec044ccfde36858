#pragma once
#include <string>

#include "toolkit/color.h"
#include "toolkit/control.h"
#include "toolkit/font.h"

namespace toolkit {

struct LabelDesign {
  Geometry geometry;
  bool Visible = true;
  bool AutoSize = false;
  Color ForeColor = 0x000000;
  toolkit::Font font;
  std::string Caption;
};

// A label. An auto-sizing label takes the size of its caption drawn in its
// font, lines broken at CR LF.
class Label : public VisualControl {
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
  void FontName(const std::string& v);
  void FontSize(float v);
  void FontBold(bool v);
  void FontItalic(bool v);

 protected:
  void form_loaded() override { fit(); }

 private:
  void fit();

  LabelDesign design_;
};

}  // namespace toolkit
