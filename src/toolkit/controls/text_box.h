#pragma once
#include <functional>
#include <string>

#include "toolkit/widget_control.h"

namespace toolkit {

struct TextBoxDesign {
  Geometry geometry;
  bool Visible = true;
  Frame* Container = nullptr;
  int TabIndex = -1;
  std::string AccessibleName;
  std::string Text;
};

// A one-line text box. Positions and lengths count characters. It keeps its
// selection while another control has the focus.
class TextBox : public WidgetControl {
 public:
  TextBox(Form& owner, std::string name, TextBoxDesign design);

  std::string Text() const;
  // Puts the caret at the start.
  void Text(const std::string& v);
  int SelStart() const;
  int SelLength() const;
  std::string SelText() const;
  // A start beyond the end goes to the end; the selection becomes empty.
  // Throws InvalidPropertyValue for a negative start.
  void SelStart(int v);
  // A length beyond the end goes to the end; throws for a negative length.
  void SelLength(int v);
  // Replaces the selection with `v`; the caret stands after it.
  void SelText(const std::string& v);

  // Runs when the text changes, by the user or from code.
  std::function<void()> Change;

 protected:
  void sync(NativeControl& native) override;
  void edited(const std::string& text, int sel_start, int sel_length) override;

 private:
  int length() const;
  void set_text(std::string text, int sel_start, int sel_length);

  std::string text_;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

// The number of characters in UTF-8 text, and the byte offset of a character.
int CharacterCount(std::string_view utf8);
std::size_t ByteOffsetOfCharacter(std::string_view utf8, int index);

}  // namespace toolkit
