#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit {

// A control's font. A name that begins with "@" (or the full-width "＠" that a
// Japanese input method types) names the vertical-writing form of the face
// named by the rest.
struct Font {
  std::string Name = "ＭＳ Ｐゴシック";
  float Size = 9.0f;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;

  bool operator==(const Font&) const = default;
};

// The length in bytes of the mark that makes a face name vertical: 1 for "@",
// 3 for "＠", 0 for a name without one.
inline std::size_t VerticalMarkLength(std::string_view name) {
  if (name.starts_with('@')) return 1;
  if (name.starts_with("＠")) return std::string_view("＠").size();
  return 0;
}

inline bool IsVerticalFaceName(std::string_view name) { return VerticalMarkLength(name) != 0; }

}  // namespace toolkit
