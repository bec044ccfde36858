/*
 * Keeps a label's caption, colour and font in one design record and passes each change on to the
 * native control when there is one. Setters compare first, so an unchanged value costs neither a
 * native call nor a new fit. Caption and font changes end in fit(), which resizes an auto-sizing
 * label; a colour change does not, as it cannot alter the extent. sync() hands a native control
 * the whole state.
 */
#include "toolkit/controls/label.h"

#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {

// The base class is built first, so it reads geometry, Visible and Container before design is
// moved into design_.
Label::Label(Form& owner, std::string name, LabelDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::Label, design.geometry, design.Visible,
                    design.Container, -1, {}),
      design_(std::move(design)) {}

void Label::form_loaded() {
  fit();
  WidgetControl::form_loaded();
  // A widget that draws the caption itself knows its size best.
  if (native()) fit();
}

void Label::fit() {
  if (!design_.AutoSize) return;
  const Screen& screen = runtime().screen();
  int width = 0, height = 0;
  // The native control's own size wins; without a control, or when it reports no size, the caption
  // is measured in the label's font.
  if (const auto drawn = native() ? native()->natural_size() : std::nullopt) {
    width = drawn->width;
    height = drawn->height;
  } else {
    const TextExtent e = runtime().text().measure(design_.font, design_.Caption, screen.text_dpi());
    width = e.width;
    height = e.height;
  }
  // Both sources give pixels, while the size is set in twips: at 15 twips per pixel, 80 x 20
  // pixels become 1200 x 300.
  set_size_unguarded(width * screen.TwipsPerPixelX(), height * screen.TwipsPerPixelY());
}

void Label::sync(NativeControl& native) {
  native.set_font(runtime().widget_font(design_.font));
  native.set_text_color(widget_color(design_.ForeColor, kColorBtnText));
  native.set_caption(design_.Caption);
}

void Label::font_changed() {
  // The font goes to the native control first, because fit() then asks that control for its size.
  if (native()) native()->set_font(runtime().widget_font(design_.font));
  fit();
}

std::string Label::Caption() const { return touch(), design_.Caption; }
void Label::Caption(const std::string& v) {
  touch();
  if (v == design_.Caption) return;
  design_.Caption = v;
  if (native()) native()->set_caption(v);
  fit();
}

Color Label::ForeColor() const { return touch(), design_.ForeColor; }
void Label::ForeColor(Color v) {
  touch();
  if (v == design_.ForeColor) return;
  design_.ForeColor = v;
  if (native()) native()->set_text_color(widget_color(v, kColorBtnText));
}

std::string Label::FontName() const { return touch(), design_.font.Name; }
float Label::FontSize() const { return touch(), design_.font.Size; }
bool Label::FontBold() const { return touch(), design_.font.Bold; }
bool Label::FontItalic() const { return touch(), design_.font.Italic; }
bool Label::FontUnderline() const { return touch(), design_.font.Underline; }
bool Label::FontStrikethrough() const { return touch(), design_.font.Strikethrough; }

namespace {
template <typename T>
bool assign(T& field, const T& v) {
  if (field == v) return false;
  field = v;
  return true;
}
}  // namespace

void Label::FontName(const std::string& v) {
  touch();
  if (assign(design_.font.Name, v)) font_changed();
}
void Label::FontSize(float v) {
  touch();
  if (assign(design_.font.Size, v)) font_changed();
}
void Label::FontBold(bool v) {
  touch();
  if (assign(design_.font.Bold, v)) font_changed();
}
void Label::FontItalic(bool v) {
  touch();
  if (assign(design_.font.Italic, v)) font_changed();
}
void Label::FontUnderline(bool v) {
  touch();
  if (assign(design_.font.Underline, v)) font_changed();
}
void Label::FontStrikethrough(bool v) {
  touch();
  if (assign(design_.font.Strikethrough, v)) font_changed();
}

}  // namespace toolkit
