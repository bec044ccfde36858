/*
 * A modal dialog that lets the user pick one colour and edit sixteen places for custom colours.
 * The current colour is held twice, as RGB in color_ and as hue, luminance and saturation in hls_,
 * and each way of changing it must update both and then repaint the spectrum, the luminance bar
 * and the sample. Swatches and the two pictures go through set_color; the typed boxes have
 * handlers of their own, which leave the boxes being typed in alone. Boxes written by the code are
 * guarded by echo_, so that their Change events do not come back as input. run() shows the form
 * and returns the result, which only the OK handler fills.
 */
#include "toolkit/common_dialogs/color_dialog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "toolkit/common_dialogs/standard_colors.h"
#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

// Laid out on the 96-dpi pixel grid.
Geometry Px(float x, float y, float w = 0, float h = 0) { return {x * 15, y * 15, w * 15, h * 15}; }

// Eight cells of 26 pixels starting at x = 8 end at 216, which leaves a margin of 8. The controls
// for mixing a colour start at x = 232, so they stay out of sight until the form is widened to
// kFullWidth.
constexpr int kBasicWidth = 224;
constexpr int kFullWidth = 470;
constexpr int kHeight = 296;
// A swatch is 4 pixels smaller than its cell each way; a mark, which is 4 pixels larger than a
// swatch, fills the cell exactly.
constexpr int kCellWidth = 26;
constexpr int kCellHeight = 22;
constexpr int kSwatchWidth = 22;
constexpr int kSwatchHeight = 18;
constexpr int kBasicTop = 22;
constexpr int kCustomTop = 178;
constexpr int kField = 180;  // the spectrum's side, in pixels

constexpr Color kMarkColor = 0x000000;

// Red is the low byte of a Color, so 0x0000FF gives "#FF0000".
std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

// Places run left to right in rows of eight. In the basic grid index 10 is column 2, row 1, so its
// swatch stands at x = 8 + 52 + 2 = 62 and y = 22 + 22 + 2 = 46.
Geometry Swatch(int top, int index) {
  return Px(8 + (index % 8) * kCellWidth + 2, top + (index / 8) * kCellHeight + 2, kSwatchWidth,
            kSwatchHeight);
}

// The whole text must be one decimal number, with blanks allowed around it: " 12 " gives 12, while
// "", "1 2", "+5" and a number too large for int give nullopt. A minus sign is accepted, so
// callers clamp the value to their range.
std::optional<int> Whole(const std::string& text) {
  int v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end == first) return std::nullopt;
  for (const char* p = end; p < last; ++p)
    if (*p != ' ') return std::nullopt;
  return v;
}

}  // namespace

ColorDialog::ColorDialog(Runtime& runtime, ColorDialogOptions options, Color start,
                         const std::array<Color, 16>& custom_colors)
    : Form(runtime, {.geometry = Px(0, 0, kBasicWidth, kHeight),
                     .Caption = "色の設定",
                     .BackColor = 0x8000000F,
                     .style = WindowStyle::FixedDialog}),
      lblBasic(*this, "lblBasic", {.geometry = Px(8, 6), .AutoSize = true, .Caption = "基本色:"}),
      lblCustom(*this, "lblCustom",
                {.geometry = Px(8, 162), .AutoSize = true, .Caption = "作成した色:"}),
      picBasicMark(*this, "picBasicMark",
                   {.geometry = Px(0, 0, kSwatchWidth + 4, kSwatchHeight + 4),
                    .Visible = false,
                    .BackColor = kMarkColor}),
      picCustomMark(*this, "picCustomMark",
                    {.geometry = Px(0, 0, kSwatchWidth + 4, kSwatchHeight + 4),
                     .Visible = false,
                     .BackColor = kMarkColor}),
      cmdDefine(*this, "cmdDefine",
                {.geometry = Px(8, 230, 208, 24), .TabIndex = 2, .Caption = "色の作成 >>"}),
      cmdOK(*this, "cmdOK",
            {.geometry = Px(8, 264, 64, 24), .TabIndex = 3, .Caption = "OK", .Default = true}),
      cmdCancel(*this, "cmdCancel",
                {.geometry = Px(80, 264, 80, 24),
                 .TabIndex = 4,
                 .Caption = "キャンセル",
                 .Cancel = true}),
      picSpectrum(*this, "picSpectrum",
                  {.geometry = Px(232, 8, kField, kField), .ScaleMode = kScalePixels}),
      picLuminance(
          *this, "picLuminance",
          {.geometry = Px(418, 8, 22, kField), .BackColor = 0xD0D0D0, .ScaleMode = kScalePixels}),
      picColor(*this, "picColor", {.geometry = Px(232, 196, 60, 44), .ScaleMode = kScalePixels}),
      lblColor(*this, "lblColor",
               {.geometry = Px(240, 244), .AutoSize = true, .Caption = "色|純色"}),
      lblHue(*this, "lblHue", {.geometry = Px(300, 198), .AutoSize = true, .Caption = "色合い:"}),
      txtHue(*this, "txtHue",
             {.geometry = Px(362, 196, 36, 20), .TabIndex = 5, .AccessibleName = "色合い"}),
      lblSat(*this, "lblSat", {.geometry = Px(300, 220), .AutoSize = true, .Caption = "鮮やかさ:"}),
      txtSat(*this, "txtSat",
             {.geometry = Px(362, 218, 36, 20), .TabIndex = 6, .AccessibleName = "鮮やかさ"}),
      lblLum(*this, "lblLum", {.geometry = Px(300, 242), .AutoSize = true, .Caption = "明るさ:"}),
      txtLum(*this, "txtLum",
             {.geometry = Px(362, 240, 36, 20), .TabIndex = 7, .AccessibleName = "明るさ"}),
      lblRed(*this, "lblRed", {.geometry = Px(406, 198), .AutoSize = true, .Caption = "赤:"}),
      txtRed(*this, "txtRed",
             {.geometry = Px(430, 196, 34, 20), .TabIndex = 8, .AccessibleName = "赤"}),
      lblGreen(*this, "lblGreen", {.geometry = Px(406, 220), .AutoSize = true, .Caption = "緑:"}),
      txtGreen(*this, "txtGreen",
               {.geometry = Px(430, 218, 34, 20), .TabIndex = 9, .AccessibleName = "緑"}),
      lblBlue(*this, "lblBlue", {.geometry = Px(406, 242), .AutoSize = true, .Caption = "青:"}),
      txtBlue(*this, "txtBlue",
              {.geometry = Px(430, 240, 34, 20), .TabIndex = 10, .AccessibleName = "青"}),
      cmdAdd(*this, "cmdAdd",
             {.geometry = Px(232, 266, 232, 24), .TabIndex = 11, .Caption = "色の追加"}),
      options_(options),
      custom_(custom_colors),
      color_(start) {
  // The swatches keep the order of kBasicColors, because choose_basic and Form_Load use one index
  // for both. Only the first of each grid gets a tab index other than -1.
  for (int i = 0; i < 48; ++i) {
    const Color c = kBasicColors[static_cast<std::size_t>(i)];
    basic.push_back(
        std::make_unique<CommandButton>(*this, "basic" + std::to_string(i),
                                        CommandButtonDesign{.geometry = Swatch(kBasicTop, i),
                                                            .TabIndex = i == 0 ? 0 : -1,
                                                            .Style = kButtonGraphical,
                                                            .BackColor = c,
                                                            .AccessibleName = "基本色 " + Hex(c)}));
    basic.back()->Click = [this, i] { choose_basic(i); };
  }
  for (int i = 0; i < 16; ++i) {
    custom.push_back(std::make_unique<CommandButton>(
        *this, "custom" + std::to_string(i),
        CommandButtonDesign{.geometry = Swatch(kCustomTop, i),
                            .TabIndex = i == 0 ? 1 : -1,
                            .Style = kButtonGraphical,
                            .BackColor = custom_[static_cast<std::size_t>(i)],
                            .AccessibleName = "作成した色 " + std::to_string(i + 1)}));
    custom.back()->Click = [this, i] { choose_custom(i); };
  }
  cmdDefine.Click = [this] { open_full(); };
  cmdOK.Click = [this] {
    // The edited custom colours leave the dialog only here, together with the colour; after Cancel
    // the caller gets neither.
    result_ = ColorDialogResult{color_, custom_};
    Hide();
  };
  cmdCancel.Click = [this] {
    result_.reset();
    Hide();
  };
  cmdAdd.Click = [this] { cmdAdd_Click(); };
  for (TextBox* box : {&txtHue, &txtSat, &txtLum}) box->Change = [this] { hls_typed(); };
  for (TextBox* box : {&txtRed, &txtGreen, &txtBlue}) box->Change = [this] { rgb_typed(); };
  picSpectrum.MouseDown = [this](int, int, float x, float y) { spectrum_at(x, y); };
  picSpectrum.MouseMove = [this](int, int, float x, float y) { spectrum_at(x, y); };
  picLuminance.MouseDown = [this](int, int, float, float y) { luminance_at(y); };
  picLuminance.MouseMove = [this](int, int, float, float y) { luminance_at(y); };
}

ColorDialog::~ColorDialog() = default;

// A system colour has to be resolved before set_color, which keeps only the low 24 bits:
// 0x8000000F would otherwise turn into 0x00000F, a very dark red. An index the backend does not
// know becomes black.
void ColorDialog::Form_Load() {
  // Colours of a display element show as the element's colour now.
  if (IsSystemColor(color_))
    color_ = runtime().backend().system_color(SystemColorIndex(color_)).value_or(0);
  paint_spectrum();
  if (options_.prevent_full_open) cmdDefine.Enabled(false);
  if (options_.full_open && !options_.prevent_full_open) open_full();
  set_color(color_);
  // A starting colour that is not in the table leaves the basic mark hidden.
  for (std::size_t i = 0; i < kBasicColors.size(); ++i)
    if (kBasicColors[i] == color_) mark(picBasicMark, basic[i].get());
  mark(picCustomMark, custom[0].get());
}

// Unloading the form counts as Cancel: the button's handler clears the result and hides the form.
void ColorDialog::Form_Unload() { cmdCancel.press(); }

// This goes one way, since the button that calls it is disabled and nothing here narrows the form
// again. Width takes twips, 15 to the pixel at 96 dpi.
void ColorDialog::open_full() {
  Width(kFullWidth * 15.0f);
  cmdDefine.Enabled(false);
}

// Moves a mark behind the given swatch's place, or hides it for null. The offset of 30 twips is 2
// pixels, half of what the mark is larger by, so it sticks out equally on all sides. Marks show
// the last swatch picked and do not follow a colour that is typed or mixed.
void ColorDialog::mark(PictureBox& m, const CommandButton* swatch) {
  if (!swatch) {
    m.Visible(false);
    return;
  }
  m.Left(swatch->Left() - 30);
  m.Top(swatch->Top() - 30);
  m.Visible(true);
}

// slot_ stays as it is, so a basic colour can be picked and then added to the custom place chosen
// before.
void ColorDialog::choose_basic(int index) {
  mark(picBasicMark, basic[static_cast<std::size_t>(index)].get());
  set_color(kBasicColors[static_cast<std::size_t>(index)]);
}

// Besides taking the colour, this makes the place the target of the next cmdAdd_Click. A system
// colour is resolved for color_ only; the entry in custom_ keeps its original value and is
// returned that way unless it is overwritten.
void ColorDialog::choose_custom(int index) {
  slot_ = index;
  mark(picCustomMark, custom[static_cast<std::size_t>(index)].get());
  Color c = custom_[static_cast<std::size_t>(index)];
  if (IsSystemColor(c)) c = runtime().backend().system_color(SystemColorIndex(c)).value_or(0);
  set_color(c);
}

// The array and the swatch's face are changed together so that the grid shows what OK will return.
// Moving on wraps from place 15 to 0 and does not load that place's colour, so pressing the button
// twice stores the same colour in two places.
void ColorDialog::cmdAdd_Click() {
  custom_[static_cast<std::size_t>(slot_)] = color_;
  custom[static_cast<std::size_t>(slot_)]->BackColor(color_);
  // The next colour goes into the next place.
  slot_ = (slot_ + 1) % 16;
  mark(picCustomMark, custom[static_cast<std::size_t>(slot_)].get());
}

// Callers that already know the hue, luminance and saturation pass them in, because RGB cannot
// always give them back: black, white and greys have no hue. Deriving them anew would make the
// cross jump while the user drags the luminance to an end. A system colour must be resolved first,
// as the top byte is dropped.
void ColorDialog::set_color(Color rgb, std::optional<Hls> hls) {
  color_ = rgb & 0xFFFFFF;
  hls_ = hls ? *hls : ToHls(color_);
  show_fields();
  paint_spectrum();
  paint_luminance();
  paint_color();
}

// Without echo_, writing the hue box could run hls_typed on the new hue with the old saturation
// and luminance, and overwrite hls_ and color_ halfway through.
void ColorDialog::show_fields() {
  echo_ = true;
  txtHue.Text(std::to_string(hls_.hue));
  txtSat.Text(std::to_string(hls_.saturation));
  txtLum.Text(std::to_string(hls_.luminance));
  txtRed.Text(std::to_string(color_ & 0xFF));
  txtGreen.Text(std::to_string((color_ >> 8) & 0xFF));
  txtBlue.Text(std::to_string((color_ >> 16) & 0xFF));
  echo_ = false;
}

// Only the RGB boxes are rewritten, so the text under the user's cursor is not replaced. A number
// out of range is used clamped while its box still shows what was typed.
void ColorDialog::hls_typed() {
  if (echo_) return;
  const auto h = Whole(txtHue.Text());
  const auto s = Whole(txtSat.Text());
  const auto l = Whole(txtLum.Text());
  if (!h || !s || !l) return;  // the user is still typing
  // Hls takes luminance before saturation, unlike the order of the boxes. Hue stops at kHlsMax -
  // 1, the value of the spectrum's right column.
  const Hls hls{std::clamp(*h, 0, kHlsMax - 1), std::clamp(*l, 0, kHlsMax),
                std::clamp(*s, 0, kHlsMax)};
  color_ = FromHls(hls);
  hls_ = hls;
  echo_ = true;
  txtRed.Text(std::to_string(color_ & 0xFF));
  txtGreen.Text(std::to_string((color_ >> 8) & 0xFF));
  txtBlue.Text(std::to_string((color_ >> 16) & 0xFF));
  echo_ = false;
  paint_spectrum();
  paint_luminance();
  paint_color();
}

// The mirror of hls_typed: the RGB values are taken as exact and the other three are derived. Red
// 255, green 128 and blue 0 make 0x0080FF; a typed 300 counts as 255.
void ColorDialog::rgb_typed() {
  if (echo_) return;
  const auto r = Whole(txtRed.Text());
  const auto g = Whole(txtGreen.Text());
  const auto b = Whole(txtBlue.Text());
  if (!r || !g || !b) return;
  const Color c = static_cast<Color>(std::clamp(*r, 0, 255)) |
                  (static_cast<Color>(std::clamp(*g, 0, 255)) << 8) |
                  (static_cast<Color>(std::clamp(*b, 0, 255)) << 16);
  color_ = c;
  hls_ = ToHls(c);
  echo_ = true;
  txtHue.Text(std::to_string(hls_.hue));
  txtSat.Text(std::to_string(hls_.saturation));
  txtLum.Text(std::to_string(hls_.luminance));
  echo_ = false;
  paint_spectrum();
  paint_luminance();
  paint_color();
}

namespace {

// Across the spectrum hue runs from 0 in its left column to kHlsMax - 1 in its
// right one, and down it saturation (as down the bar luminance) from kHlsMax in
// the top row to 0 in the bottom one, whatever size the screen gives them.
int HueAt(int x, int width) { return width > 1 ? x * (kHlsMax - 1) / (width - 1) : 0; }
// With 180 rows, row 0 gives kHlsMax and row 179 gives 0. A picture one row high gives kHlsMax
// rather than dividing by zero.
int LevelAt(int y, int height) { return kHlsMax - (height > 1 ? y * kHlsMax / (height - 1) : 0); }
// ColumnOf and RowOf undo HueAt and LevelAt, but each division rounds down, so the cross or arrow
// can land slightly left of or above the point that was clicked.
int ColumnOf(int hue, int width) { return hue * (width - 1) / (kHlsMax - 1); }
int RowOf(int level, int height) { return (kHlsMax - level) * (height - 1) / kHlsMax; }

}  // namespace

// Positions outside the picture are clamped, so a drag past the edge holds the edge's value. The
// luminance is kept from hls_: at luminance 0 a click moves the cross while the colour stays
// black.
void ColorDialog::spectrum_at(float x, float y) {
  const Image& image = picSpectrum.image_for_drawing();
  if (image.empty()) return;
  const int px = std::clamp(static_cast<int>(x), 0, image.width() - 1);
  const int py = std::clamp(static_cast<int>(y), 0, image.height() - 1);
  Hls hls = hls_;
  hls.hue = HueAt(px, image.width());
  hls.saturation = LevelAt(py, image.height());
  set_color(FromHls(hls), hls);
}

void ColorDialog::luminance_at(float y) {
  const Image& image = picLuminance.image_for_drawing();
  if (image.empty()) return;
  Hls hls = hls_;
  hls.luminance = LevelAt(std::clamp(static_cast<int>(y), 0, image.height() - 1), image.height());
  set_color(FromHls(hls), hls);
}

void ColorDialog::paint_spectrum() {
  Image& image = picSpectrum.image_for_drawing();
  if (image.empty()) return;
  for (int y = 0; y < image.height(); ++y) {
    std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
      // Drawn at half luminance whatever the current one is, so that the hues stay visible when
      // the chosen colour is black or white.
      const Hls hls{HueAt(x, image.width()), kHlsMax / 2, LevelAt(y, image.height())};
      row[x] = ToPixel(FromHls(hls));
    }
  }
  // A cross where the colour stands, as large against the spectrum at every size.
  const int cx = ColumnOf(hls_.hue, image.width());
  const int cy = RowOf(hls_.saturation, image.height());
  // The factor is the width over kField, rounded: 180 pixels give 1 and 360 give 2. At 1 the arms
  // cover distances 3 to 8 from the centre, which leaves the chosen point itself uncovered.
  const int unit = std::max(1, (image.width() + kField / 2) / kField);
  for (int d = 3 * unit; d <= 8 * unit; ++d) {
    for (auto [x, y] : {std::pair{cx - d, cy}, std::pair{cx + d, cy}, std::pair{cx, cy - d},
                        std::pair{cx, cy + d}}) {
      // Near an edge part of the cross lies outside the picture and must not be written.
      if (image.contains(x, y)) image.row(y)[x] = 0;
    }
  }
  image.changed();
}

void ColorDialog::paint_luminance() {
  Image& image = picLuminance.image_for_drawing();
  if (image.empty()) return;
  // The same grey as the picture's BackColor in the constructor.
  const std::uint32_t back = ToPixel(0xD0D0D0);
  const int marker = RowOf(hls_.luminance, image.height());
  // The bar takes 12 of the 22 pixels of the design's width, the arrow the
  // last 8, at any size.
  const int bar_end = image.width() * 12 / 22;
  // The arrow widens by 4 rows each way over 7 columns. At the design's width it starts at column
  // 14 with one row and reaches 9 rows at column 21.
  const int arrow_start = image.width() * 14 / 22;
  for (int y = 0; y < image.height(); ++y) {
    std::uint32_t* row = image.row(y);
    const Hls hls{hls_.hue, LevelAt(y, image.height()), hls_.saturation};
    const std::uint32_t bar = ToPixel(FromHls(hls));
    for (int x = 0; x < image.width(); ++x) {
      if (x < bar_end) {
        row[x] = bar;
      } else {
        // A small arrow pointing at the luminance, its tip towards the bar.
        const bool arrow = x >= arrow_start && std::abs(y - marker) <= (x - arrow_start) * 4 / 7;
        row[x] = arrow ? 0 : back;
      }
    }
  }
  image.changed();
}

// The sample is filled from color_, the value OK returns, not from hls_.
void ColorDialog::paint_color() {
  picColor.BackColor(color_);
  picColor.Cls();
}

// The result is cleared before showing, so that an earlier OK cannot be returned again.
std::optional<ColorDialogResult> ColorDialog::run(Form* owner) {
  CentreOver(owner);
  result_.reset();
  ShowModal(owner);
  return result_;
}

}  // namespace toolkit
