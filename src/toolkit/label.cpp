/*
 * Keeps a label's caption, font and colour in design_, and resizes an auto-sizing label whenever
 * its text extent may have changed. Each accessor calls touch() before it uses design_. Caption
 * and font setters return early on an equal value and otherwise end in fit(), which also runs once
 * the form has loaded.
 */
#include "toolkit/label.h"

#include "toolkit/runtime.h"

namespace toolkit {

Label::Label(Form& owner, std::string name, LabelDesign design)
    : VisualControl(owner, std::move(name), design.geometry, design.Visible),
      design_(std::move(design)) {}

// The text engine measures in pixels while the control is sized in twips: at 15 twips per pixel, a
// caption 100 pixels wide gives a width of 1500.
void Label::fit() {
  if (!design_.AutoSize) return;
  const Screen& screen = runtime().screen();
  const TextExtent e = runtime().text().measure(design_.font, design_.Caption, screen.text_dpi());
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
// Colour does not alter the extent, so no fit() is needed.
void Label::ForeColor(Color v) { touch(), design_.ForeColor = v; }

std::string Label::FontName() const { return touch(), design_.font.Name; }
float Label::FontSize() const { return touch(), design_.font.Size; }
bool Label::FontBold() const { return touch(), design_.font.Bold; }
bool Label::FontItalic() const { return touch(), design_.font.Italic; }

void Label::FontName(const std::string& v) {
  touch();
  if (v == design_.font.Name) return;
  design_.font.Name = v;
  fit();
}
void Label::FontSize(float v) {
  touch();
  if (v == design_.font.Size) return;
  design_.font.Size = v;
  fit();
}
void Label::FontBold(bool v) {
  touch();
  if (v == design_.font.Bold) return;
  design_.font.Bold = v;
  fit();
}
void Label::FontItalic(bool v) {
  touch();
  if (v == design_.font.Italic) return;
  design_.font.Italic = v;
  fit();
}

}  // namespace toolkit
