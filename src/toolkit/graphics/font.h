#pragma once
#include <string>

namespace toolkit {

// A control's font. A name that begins with "@" names the vertical-writing form
// of the face named by the rest.
struct Font {
  std::string Name = "ＭＳ Ｐゴシック";
  float Size = 9.0f;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;

  bool operator==(const Font&) const = default;
};

}  // namespace toolkit
