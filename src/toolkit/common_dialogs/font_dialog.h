#pragma once
#include <optional>
#include <string>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/controls/check_box.h"
#include "toolkit/controls/combo_box.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/graphics/color.h"

namespace toolkit {

// A font as the font dialog starts from it and gives it back.
struct FontChoice {
  std::string face;  // UTF-8
  double size = 0;   // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  Color color = 0;  // 0x00BBGGRR, or a display element's colour
  bool operator==(const FontChoice&) const = default;
};

struct FontDialogOptions {
  bool effects = false;  // strikeout, underline and colour take part
  bool limit_size = false;
  int size_min = 0;
  int size_max = 0;
  bool force_exist = false;  // only a face that a font answers is taken
};

// The font dialog, titled 「フォント」: a face, a style and a size, with
// effects; a sample of them drawn as the saver will draw them, in vertical
// writing for a vertical face. Faces whose name the font record cannot hold
// (code page 932, 31 bytes) are not offered, and typed ones are refused.
class FontDialog : public Form {
 public:
  FontDialog(Runtime& runtime, FontDialogOptions options, FontChoice start);

  // Shows it modally over `owner` (or on its own); the choice on OK, nothing
  // on Cancel, Escape or the close box.
  std::optional<FontChoice> run(Form* owner);

  Label lblFace;
  TextBox txtFace;
  ListBox lstFace;
  Label lblStyle;
  TextBox txtStyle;
  ListBox lstStyle;
  Label lblSize;
  TextBox txtSize;
  ListBox lstSize;
  CommandButton cmdOK;
  CommandButton cmdCancel;
  Frame fraEffects;
  CheckBox chkStrikeout;
  CheckBox chkUnderline;
  Label lblColor;
  ComboBox cboColor;
  Frame fraSample;
  PictureBox picSample;

  // What the dialog would give on OK now, before its checks.
  FontChoice current() const;

  static const std::vector<std::string>& StyleNames();
  static const std::vector<int>& StandardSizes();

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  void fill_faces();
  void lstFace_Click();
  void txtFace_Change();
  void lstStyle_Click();
  void txtStyle_Change();
  void lstSize_Click();
  void txtSize_Change();
  void cmdOK_Click();
  void cmdCancel_Click();
  void draw_sample();
  // Selects the entry that equals `text` (case and width aside), if any.
  static void select_matching(ListBox& list, const std::string& text, Runtime& runtime);
  static std::string AsListed(const std::string& face);

  FontDialogOptions options_;
  FontChoice start_;
  std::vector<Color> colors_;  // of cboColor's entries
  std::optional<FontChoice> result_;
  bool echo_ = false;  // a box and its list are being made to agree
};

// A typed size in points: digits with a decimal point, full width allowed;
// nullopt for anything else.
std::optional<double> ParseFontSize(const std::string& text);
// A size as the dialog writes it: "12", "10.5".
std::string FontSizeText(double points);
// Whether the font record can hold the face name: code page 932, 31 bytes.
bool FitsFontRecord(const std::string& face);

}  // namespace toolkit
