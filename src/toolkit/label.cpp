#include "toolkit/label.h"

#include "toolkit/runtime.h"

namespace toolkit {

Label::Label(Form& owner, std::string name, LabelDesign design)
    : VisualControl(owner, std::move(name), design.geometry, design.Visible),
      design_(std::move(design)) {}

void Label::fit() {
  if (!design_.AutoSize) return;
  const Screen& screen = runtime().screen();
  const TextExtent e = runtime().text().measure(design_.Font, design_.Caption, screen.text_dpi());
  set_size_unguarded(e.width * screen.TwipsPerPixelX(), e.height * screen.TwipsPerPixelY());
}

std::string Label::Caption() const { return touch(), design_.Caption; }
void Label::Caption(const std::string& v) {
  touch();
  if (v == design_.Caption) return;
  design_.Caption = v;
  fit();
}

Color Label::ForeColor() const { return touch(), design_.ForeColor; }
void Label::ForeColor(Color v) { touch(), design_.ForeColor = v; }

std::string Label::FontName() const { return touch(), design_.Font.Name; }
float Label::FontSize() const { return touch(), design_.Font.Size; }
bool Label::FontBold() const { return touch(), design_.Font.Bold; }
bool Label::FontItalic() const { return touch(), design_.Font.Italic; }

void Label::FontName(const std::string& v) {
  touch();
  if (v == design_.Font.Name) return;
  design_.Font.Name = v;
  fit();
}
void Label::FontSize(float v) {
  touch();
  if (v == design_.Font.Size) return;
  design_.Font.Size = v;
  fit();
}
void Label::FontBold(bool v) {
  touch();
  if (v == design_.Font.Bold) return;
  design_.Font.Bold = v;
  fit();
}
void Label::FontItalic(bool v) {
  touch();
  if (v == design_.Font.Italic) return;
  design_.Font.Italic = v;
  fit();
}

}  // namespace toolkit
