/*
 * Holds a text as UTF-8 bytes and its selection as character positions, converting between the two
 * wherever the text must be cut. Changes from code go through set_text, which updates the native
 * widget as well; edits reported by the widget come in through edited, which updates only the
 * stored copy. Both store the text and selection before running Change, so a handler reads the new
 * state.
 */
#include "toolkit/controls/text_box.h"

#include <algorithm>

#include "toolkit/property_error.h"

namespace toolkit {

int CharacterCount(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// An index at or past the end gives the size in bytes. For the bytes 61 C3 A9, index 1 gives 1 and
// index 2 gives 3.
std::size_t ByteOffsetOfCharacter(std::string_view utf8, int index) {
  int seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (seen == index) return i;
    ++seen;
  }
  return utf8.size();
}

TextBox::TextBox(Form& owner, std::string name, TextBoxDesign design)
    : WidgetControl(owner, std::move(name), ControlKind::TextBox, design.geometry, design.Visible,
                    design.Container, design.TabIndex, design.AccessibleName),
      text_(std::move(design.Text)) {}

int TextBox::length() const { return CharacterCount(text_); }

std::string TextBox::Text() const { return touch(), text_; }
int TextBox::SelStart() const { return touch(), sel_start_; }
int TextBox::SelLength() const { return touch(), sel_length_; }

std::string TextBox::SelText() const {
  touch();
  const std::size_t from = ByteOffsetOfCharacter(text_, sel_start_);
  const std::size_t to = ByteOffsetOfCharacter(text_, sel_start_ + sel_length_);
  return text_.substr(from, to - from);
}

void TextBox::Text(const std::string& v) {
  touch();
  set_text(v, 0, 0);
}

void TextBox::SelStart(int v) {
  touch();
  if (v < 0) throw InvalidPropertyValue(Name() + ".SelStart: " + std::to_string(v));
  sel_start_ = std::min(v, length());
  sel_length_ = 0;
  if (native()) native()->set_selection(sel_start_, sel_length_);
}

void TextBox::SelLength(int v) {
  touch();
  if (v < 0) throw InvalidPropertyValue(Name() + ".SelLength: " + std::to_string(v));
  // Keeps sel_start_ + sel_length_ within the text, which SelText relies on when it cuts by
  // offsets.
  sel_length_ = std::min(v, length() - sel_start_);
  if (native()) native()->set_selection(sel_start_, sel_length_);
}

void TextBox::SelText(const std::string& v) {
  touch();
  const std::size_t from = ByteOffsetOfCharacter(text_, sel_start_);
  const std::size_t to = ByteOffsetOfCharacter(text_, sel_start_ + sel_length_);
  std::string text = text_.substr(0, from) + v + text_.substr(to);
  // With "abcd", start 1 and length 2, inserting "X" gives "aXd" and puts the caret at 2.
  set_text(std::move(text), sel_start_ + CharacterCount(v), 0);
}

void TextBox::set_text(std::string text, int sel_start, int sel_length) {
  // Compared before the move below overwrites text_. The selection is sent even when the text is
  // the same.
  const bool changed = text != text_;
  text_ = std::move(text);
  sel_start_ = sel_start;
  sel_length_ = sel_length;
  if (native()) {
    if (changed) native()->set_text(text_);
    native()->set_selection(sel_start_, sel_length_);
  }
  if (changed && Change) Change();
}

void TextBox::sync(NativeControl& native) {
  native.set_text(text_);
  native.set_selection(sel_start_, sel_length_);
}

void TextBox::edited(const std::string& text, int sel_start, int sel_length) {
  run_handler([&] {
    const bool changed = text != text_;
    text_ = text;
    const int n = length();
    sel_start_ = std::clamp(sel_start, 0, n);
    sel_length_ = std::clamp(sel_length, 0, n - sel_start_);
    if (changed && Change) Change();
  });
}

}  // namespace toolkit
