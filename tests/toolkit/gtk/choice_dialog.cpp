/*
 * Builds a form in code, places its controls and wires the handlers to counters, so a test can
 * compare what it did to the dialog with what the dialog saw. OK, Cancel and the close box hide
 * the form without destroying it, so the counts can still be read after it has closed. Presses and
 * moves on the picture are also recorded with their positions.
 */
#include "toolkit/gtk/choice_dialog.h"

#include "toolkit/runtime.h"

namespace gtk_test {

namespace {

toolkit::Geometry At(float left, float top, float width, float height) {
  return {left, top, width, height};
}

}  // namespace

const std::vector<std::string>& ChoiceDialog::Sizes() {
  static const std::vector<std::string> sizes = {"8", "9", "10", "12", "14", "18", "24", "36"};
  return sizes;
}

// Members are built in declaration order, so effects exists before the four controls that name it
// as their Container. TabIndex runs from 0 to 8 across the frame's controls and the buttons; the
// frame and the picture are given none.
ChoiceDialog::ChoiceDialog(toolkit::Runtime& runtime)
    : toolkit::Form(runtime, {.geometry = At(4050, 1800, 5400, 3480), .Caption = "フォント"}),
      effects(*this, "fraEffects", {.geometry = At(120, 60, 2520, 1980), .Caption = "文字飾り"}),
      underline(*this, "chkUnderline",
                {.geometry = At(180, 300, 2160, 300),
                 .Container = &effects,
                 .TabIndex = 0,
                 .Caption = "下線（アンダーライン）"}),
      strikeout(*this, "chkStrikeout",
                {.geometry = At(180, 660, 2160, 300),
                 .Container = &effects,
                 .TabIndex = 1,
                 .Caption = "取り消し線",
                 .Value = toolkit::kChecked}),
      size(*this, "cboSize",
           {.geometry = At(180, 1080, 1200, 330),
            .Container = &effects,
            .TabIndex = 2,
            .AccessibleName = "文字の大きさ"}),
      sample(*this, "txtSample",
             {.geometry = At(180, 1500, 2160, 330),
              .Container = &effects,
              .TabIndex = 3,
              .AccessibleName = "見本の文字"}),
      locked(*this, "chkLocked",
             {.geometry = At(120, 2160, 2520, 300), .TabIndex = 4, .Caption = "固定する"}),
      apply(*this, "cmdApply",
            {.geometry = At(120, 2580, 1200, 420), .TabIndex = 5, .Caption = "適用"}),
      preview(*this, "cmdPreview",
              {.geometry = At(1440, 2580, 1200, 420), .TabIndex = 6, .Caption = "見本"}),
      spectrum(*this, "picSpectrum",
               {.geometry = At(2880, 120, 2400, 1920),
                .BackColor = 0x00FFFFFF,
                .ScaleMode = toolkit::kScalePixels}),
      ok(*this, "cmdOK",
         {.geometry = At(2880, 2580, 1140, 420), .TabIndex = 7, .Caption = "OK", .Default = true}),
      cancel(*this, "cmdCancel",
             {.geometry = At(4140, 2580, 1140, 420),
              .TabIndex = 8,
              .Caption = "キャンセル",
              .Cancel = true}) {
  for (const std::string& s : Sizes()) size.AddItem(s);
  // Both disabled controls still get a Click handler below, so a count above zero shows that one
  // of them reacted.
  locked.Enabled(false);
  apply.Enabled(false);
  underline.Click = [this] { ++underline_clicks; };
  strikeout.Click = [this] { ++strikeout_clicks; };
  size.Click = [this] { ++size_clicks; };
  locked.Click = [this] { ++locked_clicks; };
  apply.Click = [this] { ++apply_clicks; };
  preview.Click = [this] { ++preview_clicks; };
  ok.Click = [this] {
    ++ok_clicks;
    Hide();
  };
  cancel.Click = [this] {
    ++cancel_clicks;
    Hide();
  };
  spectrum.Click = [this] { ++spectrum_clicks; };
  spectrum.MouseDown = [this](int button, int, float x, float y) {
    downs.push_back({button, x, y});
  };
  // Draws where the pointer is, as the colour dialog marks its choice.
  spectrum.MouseMove = [this](int buttons, int, float x, float y) {
    moves.push_back({buttons, x, y});
    toolkit::Image& image = spectrum.image_for_drawing();
    // The casts drop the fraction and the loops ink a 5 by 5 square: a move to (10.7, 6.2) centres
    // on (10, 6) and colours x 8 to 12, y 4 to 8.
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    for (int py = cy - 2; py <= cy + 2; ++py)
      for (int px = cx - 2; px <= cx + 2; ++px) image.set_pixel(px, py, kInk);
  };
}

// These point at members, so they hold only while the dialog lives. The picture is not among them.
std::vector<toolkit::WidgetControl*> ChoiceDialog::controls() {
  return {&effects, &underline, &strikeout, &size, &sample,
          &locked,  &apply,     &preview,   &ok,   &cancel};
}

// Counted apart from cancel_clicks, so a test can tell the close box from the button.
void ChoiceDialog::Form_Unload() {
  ++close_boxes;
  Hide();
}

}  // namespace gtk_test
