#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/common_dialogs/color_space.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/graphics/color.h"

namespace toolkit {

struct ColorDialogOptions {
  bool full_open = false;          // the part that defines colours shows at once
  bool prevent_full_open = false;  // and may never show
};

struct ColorDialogResult {
  Color color = 0;  // 0x00BBGGRR
  std::array<Color, 16> custom{};
};

// The colour dialog, titled 「色の設定」: 48 basic colours and 16 colours of
// the user's own; its second part defines a colour by hue, saturation and
// luminance or by red, green and blue, and 「色の追加」 puts it into the
// chosen colour of the user's own.
class ColorDialog : public Form {
 public:
  ColorDialog(Runtime& runtime, ColorDialogOptions options, Color start,
              const std::array<Color, 16>& custom);
  ~ColorDialog() override;

  // Shows it modally over `owner` (or on its own); the colour and the user's
  // colours on OK, nothing on Cancel, Escape or the close box. Colours of the
  // user's own that were not replaced come back as they were given.
  std::optional<ColorDialogResult> run(Form* owner);

  Label lblBasic;
  Label lblCustom;
  PictureBox picBasicMark;
  PictureBox picCustomMark;
  std::vector<std::unique_ptr<CommandButton>> basic;   // basic0 .. basic47
  std::vector<std::unique_ptr<CommandButton>> custom;  // custom0 .. custom15
  CommandButton cmdDefine;
  CommandButton cmdOK;
  CommandButton cmdCancel;
  PictureBox picSpectrum;
  PictureBox picLuminance;
  PictureBox picColor;
  Label lblColor;
  Label lblHue;
  TextBox txtHue;
  Label lblSat;
  TextBox txtSat;
  Label lblLum;
  TextBox txtLum;
  Label lblRed;
  TextBox txtRed;
  Label lblGreen;
  TextBox txtGreen;
  Label lblBlue;
  TextBox txtBlue;
  CommandButton cmdAdd;

  Color current() const { return color_; }
  int custom_slot() const { return slot_; }

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  void open_full();
  void choose_basic(int index);
  void choose_custom(int index);
  // A new colour, from wherever it came; `hls` when that is how it was given.
  void set_color(Color rgb, std::optional<Hls> hls = std::nullopt);
  void show_fields();
  void hls_typed();
  void rgb_typed();
  void spectrum_at(float x, float y);
  void luminance_at(float y);
  void paint_spectrum();
  void paint_luminance();
  void paint_color();
  void mark(PictureBox& mark, const CommandButton* swatch);
  void cmdAdd_Click();

  ColorDialogOptions options_;
  std::array<Color, 16> custom_;
  Color color_ = 0;
  Hls hls_;
  int slot_ = 0;
  bool echo_ = false;
  std::optional<ColorDialogResult> result_;
};

}  // namespace toolkit
