#pragma once
#include <cstdint>
#include <string>

#include "dialogs/font_target.h"

namespace toolkit {
class Form;
class Runtime;
}  // namespace toolkit

namespace sorazumi {

// Runs the font dialog for an object that has a font and, on OK, writes the
// choice back into it. Holds nothing between calls.
class cFontDlg {
 public:
  explicit cFontDlg(toolkit::Runtime& runtime) : runtime_(runtime) {}

  // Starts the dialog from the target's font (and, with CF_EFFECTS, its
  // underline, strikeout and text colour), modal over `owner`; on OK sets the
  // target's font from the choice and, with `refresh`, repaints it. A step
  // that fails is passed over.
  void ShowFont(FontTarget& target, toolkit::Form& owner, std::int32_t font_type,
                std::int32_t flags, std::int32_t min_size, std::int32_t max_size, bool refresh);

  // Whether `name` is exactly the name of one of the screen's fonts.
  bool FontExists(const std::string& name) const;

 private:
  toolkit::Runtime& runtime_;
};

// A face name in the font record's 32 bytes: code page 932, a character it
// cannot hold as "?", cut at a character so that it fits; NULs after it.
std::string FaceNameField(const std::string& name);

}  // namespace sorazumi
