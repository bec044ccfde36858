/*
 * Builds the settings dialog that the tests drive and ties seven counters to its controls' events.
 * A control inside a frame gets a pointer to that frame member, so the frames are declared ahead
 * of what they hold. Geometry is given in twips relative to the container; window_rect turns it
 * back into client-area pixels, which is how ShownDialog knows where to click.
 */
#include "toolkit/gtk/sample_dialog.h"

#include "toolkit/runtime.h"

namespace gtk_test {

namespace {

// Twips, 1440 to the inch: at 96 dpi a pixel is 15 of them, so a left of 120 lies 8 pixels in.
toolkit::Geometry At(float left, float top, float width, float height) {
  return {left, top, width, height};
}

}  // namespace

// Members are made in the order the header declares them, whatever the order here, so keep the two
// alike. TabIndex is set apart from that order: hidden_button is made before ok but has 12 to its
// 11.
SampleDialog::SampleDialog(toolkit::Runtime& runtime)
    : toolkit::Form(runtime, {.geometry = At(900, 900, 7620, 4300), .Caption = "設定"}),
      sorazumi(*this, "fraSorazumi", {.geometry = At(120, 120, 3612, 3975), .Caption = "Sorazumi"}),
      words(*this, "lstWords",
            {.geometry = At(120, 300, 2652, 2220),
             .Container = &sorazumi,
             .TabIndex = 0,
             .AccessibleName = "言葉の一覧",
             .MultiSelect = toolkit::kMultiSelectExtended}),
      word(*this, "txtWord",
           {.geometry = At(120, 2640, 2775, 375),
            .Container = &sorazumi,
            .TabIndex = 1,
            .AccessibleName = "言葉"}),
      add(*this, "cmdAdd",
          {.geometry = At(120, 3120, 732, 372),
           .Container = &sorazumi,
           .TabIndex = 2,
           .Caption = "追加"}),
      remove(*this, "cmdRemove",
             {.geometry = At(960, 3120, 732, 372),
              .Container = &sorazumi,
              .TabIndex = 3,
              .Caption = "削除"}),
      add_newline(*this, "cmdNewline",
                  {.geometry = At(1800, 3120, 1575, 372),
                   .Container = &sorazumi,
                   .TabIndex = 4,
                   .Caption = "改行追加（→）"}),
      time(*this, "fraTime", {.geometry = At(3900, 120, 3615, 972), .Caption = "表示時間"}),
      seconds(*this, "hsbSeconds",
              {.geometry = At(240, 300, 3135, 255),
               .Container = &time,
               .TabIndex = 5,
               .AccessibleName = "表示する秒数",
               .Min = 1,
               .Max = 60,
               .Value = 10,
               .SmallChange = 1,
               .LargeChange = 10}),
      shorter(*this, "lblShort",
              {.geometry = At(240, 660, 0, 0),
               .Container = &time,
               .AutoSize = true,
               .Caption = "短い"}),
      longer(*this, "lblLong",
             {.geometry = At(3000, 660, 0, 0),
              .Container = &time,
              .AutoSize = true,
              .Caption = "長い"}),
      mode(*this, "fraMode", {.geometry = At(3900, 1200, 3615, 1400), .Caption = "表示"}),
      telop(*this, "optTelop",
            {.geometry = At(240, 360, 1212, 252),
             .Container = &mode,
             .TabIndex = 6,
             .Caption = "テロップ",
             .Value = true}),
      psyche(*this, "optPsyche",
             {.geometry = At(240, 780, 1212, 252),
              .Container = &mode,
              .TabIndex = 7,
              .Caption = "サイケ"}),
      font_frame(*this, "fraFont",
                 {.geometry = At(2400, 300, 972, 972), .Container = &mode, .Caption = "font"}),
      font(*this, "cmdFont",
           {.geometry = At(120, 360, 732, 372),
            .Container = &font_frame,
            .TabIndex = 8,
            .Caption = "font",
            .Style = toolkit::kButtonGraphical,
            .BackColor = kFontFace}),
      goo(*this, "optGoo", {.geometry = At(3900, 2760, 612, 372), .TabIndex = 9, .Caption = "goo"}),
      from_start(*this, "optFromStart",
                 {.geometry = At(4620, 2760, 1212, 372), .TabIndex = 10, .Caption = "始めから"}),
      hidden(*this, "fraHidden",
             {.geometry = At(6000, 2640, 1500, 800), .Visible = false, .Caption = "隠し"}),
      hidden_button(*this, "cmdHidden",
                    {.geometry = At(120, 300, 972, 372),
                     .Container = &hidden,
                     .TabIndex = 12,
                     .Caption = "隠れた"}),
      ok(*this, "cmdOK",
         {.geometry = At(3900, 3600, 3495, 492), .TabIndex = 11, .Caption = "設定"}) {
  // Hooked up only now, with every control already made, so that initial values such as telop's
  // cannot count as clicks or changes. The handlers capture this, so the dialog must stay where it
  // was constructed.
  add.Click = [this] { ++add_clicks; };
  ok.Click = [this] { ++ok_clicks; };
  telop.Click = [this] { ++telop_clicks; };
  psyche.Click = [this] { ++psyche_clicks; };
  goo.Click = [this] { ++goo_clicks; };
  seconds.Change = [this] { ++seconds_changes; };
  word.Change = [this] { ++word_changes; };
}

// Written out by hand: a new control must be added here too, or tests that walk the list pass it
// by. The pointers are to members and last as long as the dialog.
std::vector<toolkit::WidgetControl*> SampleDialog::controls() {
  return {&sorazumi, &words,   &word,       &add,    &remove,        &add_newline, &time,
          &seconds,  &shorter, &longer,     &mode,   &telop,         &psyche,      &font_frame,
          &font,     &goo,     &from_start, &hidden, &hidden_button, &ok};
}

// Only the position changes; the size stays the control's own. For the font button at 96 dpi, x is
// 8 in its frame, plus 160 for font_frame, plus 260 for mode: 428.
toolkit::PixelRect SampleDialog::window_rect(const toolkit::WidgetControl& c) {
  toolkit::PixelRect r = c.pixel_rect();
  // A control directly on the form has no container, so its rectangle is returned as it is.
  for (const toolkit::Frame* f = c.Container(); f; f = f->Container()) {
    const toolkit::PixelRect outer = f->pixel_rect();
    r.x += outer.x;
    r.y += outer.y;
  }
  return r;
}

}  // namespace gtk_test
