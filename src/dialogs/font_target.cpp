/*
 * Lets the font dialog edit a toolkit label by passing each call straight to it; the label holds
 * all the state, so it must outlive the target. The class is its own FontObject by private
 * inheritance, and outside code reaches the font members through Font().
 */
#include "dialogs/font_target.h"

#include "toolkit/controls/label.h"
#include "toolkit/form.h"

namespace sorazumi {

std::int32_t LabelFontTarget::ForeColor() const {
  return static_cast<std::int32_t>(label_.ForeColor());
}
void LabelFontTarget::ForeColor(std::int32_t v) {
  label_.ForeColor(static_cast<toolkit::Color>(v));
}
// Repaints the label's whole parent, not the label alone.
void LabelFontTarget::Refresh() { label_.Parent().Refresh(); }

std::string LabelFontTarget::Name() const { return label_.FontName(); }
float LabelFontTarget::Size() const { return label_.FontSize(); }
bool LabelFontTarget::Bold() const { return label_.FontBold(); }
bool LabelFontTarget::Italic() const { return label_.FontItalic(); }
bool LabelFontTarget::Underline() const { return label_.FontUnderline(); }
bool LabelFontTarget::Strikethrough() const { return label_.FontStrikethrough(); }
void LabelFontTarget::Name(const std::string& v) { label_.FontName(v); }
void LabelFontTarget::Size(float v) { label_.FontSize(v); }
void LabelFontTarget::Bold(bool v) { label_.FontBold(v); }
void LabelFontTarget::Italic(bool v) { label_.FontItalic(v); }
void LabelFontTarget::Underline(bool v) { label_.FontUnderline(v); }
void LabelFontTarget::Strikethrough(bool v) { label_.FontStrikethrough(v); }

}  // namespace sorazumi
