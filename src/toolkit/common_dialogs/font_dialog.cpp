/*
 * Lets the user pick a face, a style and a size, with optional effects, and redraws a sample after
 * each change. The text boxes hold the truth: current() reads them, while the lists only follow
 * them or write into them. While one of the pair is updated from the other, echo_ is set so that
 * the handlers return at once. Form_Load fills the controls from start_ under that same flag and
 * then draws the first sample. OK runs its checks, stores current() in result_ and hides the form;
 * Cancel and closing clear result_, which run() returns once ShowModal ends.
 */
#include "toolkit/common_dialogs/font_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "store/cp932.h"
#include "toolkit/common_dialogs/standard_colors.h"
#include "toolkit/number_text.h"
#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr const char* kSampleText = "Aa あぁアァ亜宇";
constexpr Color kSampleBackground = 0xFFFFFF;

// Twips from 96-dpi pixels: the dialog is laid out on that grid.
Geometry Px(float x, float y, float w = 0, float h = 0) { return {x * 15, y * 15, w * 15, h * 15}; }

// The values are the tab positions, counted from 0. Each box comes right before its list, so a new
// entry has to go where the focus should reach it, and those after it shift by themselves.
enum TabOrder : int {
  kTabFace,
  kTabFaces,
  kTabStyle,
  kTabStyles,
  kTabSize,
  kTabSizes,
  kTabStrikeout,
  kTabUnderline,
  kTabColor,
  kTabOK,
  kTabCancel,
};

// A copy turned a quarter turn clockwise: lines along the top become columns
// on the right, read from top to bottom.
Image TurnedClockwise(const Image& src, Color paper) {
  // Width and height swap, and pixel (x, y) lands in row x, column height - 1 - y. In a source 5
  // wide and 2 high, the top right pixel (4, 0) goes to column 1, row 4: the bottom of the
  // right-hand column.
  Image out(src.height(), src.width(), paper);
  for (int y = 0; y < src.height(); ++y) {
    const std::uint32_t* from = src.row(y);
    for (int x = 0; x < src.width(); ++x) out.row(x)[src.height() - 1 - y] = from[x];
  }
  out.changed();
  return out;
}

// The characters of UTF-8 text, one string each.
std::vector<std::string> Characters(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character, so each string runs up to the next byte that
  // is not one: "aあ" gives strings of 1 and 3 bytes. As n starts at 1, the loop moves on even over
  // malformed text.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Display element colours are looked up, since draw_sample takes the colour apart into red, green
// and blue and an element's number has none of these.
std::optional<Color> Plain(Runtime& runtime, Color c) {
  if (!IsSystemColor(c)) return c;
  return runtime.backend().system_color(SystemColorIndex(c));
}

}  // namespace

// The order is a code: index 2 and up is bold, odd is italic, so 3 is both. Form_Load computes the
// index from the flags and current() turns it back, so entries cannot be moved or inserted without
// changing both.
const std::vector<std::string>& FontDialog::StyleNames() {
  static const std::vector<std::string> kNames = {"標準", "斜体", "太字", "太字 斜体"};
  return kNames;
}

// Only what the list offers; the box also takes sizes between these, such as 10.5, and the list
// then has no matching entry.
const std::vector<int>& FontDialog::StandardSizes() {
  static const std::vector<int> kSizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                          20, 22, 24, 26, 28, 36, 48, 72};
  return kSizes;
}

std::optional<double> ParseFontSize(const std::string& text) {
  std::string ascii;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Full-width digits and full stop, as an input method types them.
    if (c == 0xEF && i + 2 < text.size()) {
      // In UTF-8 the full-width digits are EF BC 90 to EF BC 99 and the full stop is EF BC 8E, so
      // "１０．５" becomes "10.5". Other bytes are copied as they are and fail the digit check below.
      const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
      const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
      if (b1 == 0xBC && b2 >= 0x90 && b2 <= 0x99) {
        ascii += static_cast<char>('0' + (b2 - 0x90));
        i += 3;
        continue;
      }
      if (b1 == 0xBC && b2 == 0x8E) {
        ascii += '.';
        i += 3;
        continue;
      }
    }
    ascii += static_cast<char>(c);
    ++i;
  }
  const auto first = ascii.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const auto last = ascii.find_last_not_of(" \t");
  const std::string_view number(ascii.data() + first, last - first + 1);
  // Needed before from_chars, which would also take a minus sign, an exponent or "inf".
  for (char c : number)
    if (!(c >= '0' && c <= '9') && c != '.') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole text must be used up: "1.2.3" stops at the second point and is refused. Zero is
  // refused too, which lets current() use 0 for a size that cannot be read.
  if (ec != std::errc() || end != number.data() + number.size() || !(value > 0))
    return std::nullopt;
  return value;
}

// Rounds to a tenth of a point: 10.54 becomes 105.4, then 105, then "10.5".
std::string FontSizeText(double points) {
  // In the form ParseFontSize reads back, whatever the locale's decimal mark.
  return toolkit::ShortestText(std::round(points * 10) / 10);
}

// The limit is 31 because the record's 32 bytes include the closing NUL. Bytes count, not
// characters: 15 two-byte characters take 30 and fit, 16 take 32 and do not. A name with a
// character outside the code page makes the conversion throw, which counts as not fitting.
bool FitsFontRecord(const std::string& face) {
  try {
    return !face.empty() && store::Utf8ToCp932(face).size() <= 31;
  } catch (const store::EncodingError&) {
    return false;
  }
}

// picSample is placed on the form, not in fraSample, so its position is the frame's corner (192
// and 176 pixels, or 2880 and 2640 twips) plus 8 and 20 pixels. Moving the frame means changing
// these numbers as well. The controls in fraEffects are placed from that frame's corner instead.
FontDialog::FontDialog(Runtime& runtime, FontDialogOptions options, FontChoice start)
    : Form(runtime, {.geometry = Px(0, 0, 464, 330),
                     .Caption = "フォント",
                     .BackColor = 0x8000000F,
                     .style = WindowStyle::FixedDialog}),
      lblFace(*this, "lblFace", {.geometry = Px(8, 8), .AutoSize = true, .Caption = "フォント名:"}),
      txtFace(
          *this, "txtFace",
          {.geometry = Px(8, 24, 176, 22), .TabIndex = kTabFace, .AccessibleName = "フォント名"}),
      lstFace(*this, "lstFace",
              {.geometry = Px(8, 46, 176, 120),
               .TabIndex = kTabFaces,
               .AccessibleName = "フォント名の一覧",
               .Sorted = true}),
      lblStyle(*this, "lblStyle",
               {.geometry = Px(192, 8), .AutoSize = true, .Caption = "スタイル:"}),
      txtStyle(
          *this, "txtStyle",
          {.geometry = Px(192, 24, 112, 22), .TabIndex = kTabStyle, .AccessibleName = "スタイル"}),
      lstStyle(*this, "lstStyle",
               {.geometry = Px(192, 46, 112, 120),
                .TabIndex = kTabStyles,
                .AccessibleName = "スタイルの一覧"}),
      lblSize(*this, "lblSize", {.geometry = Px(312, 8), .AutoSize = true, .Caption = "サイズ:"}),
      txtSize(*this, "txtSize",
              {.geometry = Px(312, 24, 64, 22), .TabIndex = kTabSize, .AccessibleName = "サイズ"}),
      lstSize(*this, "lstSize",
              {.geometry = Px(312, 46, 64, 120),
               .TabIndex = kTabSizes,
               .AccessibleName = "サイズの一覧"}),
      cmdOK(
          *this, "cmdOK",
          {.geometry = Px(384, 24, 72, 24), .TabIndex = kTabOK, .Caption = "OK", .Default = true}),
      cmdCancel(*this, "cmdCancel",
                {.geometry = Px(384, 54, 72, 24),
                 .TabIndex = kTabCancel,
                 .Caption = "キャンセル",
                 .Cancel = true}),
      fraEffects(*this, "fraEffects", {.geometry = Px(8, 176, 176, 146), .Caption = "文字飾り"}),
      chkStrikeout(*this, "chkStrikeout",
                   {.geometry = Px(10, 22, 150, 20),
                    .Container = &fraEffects,
                    .TabIndex = kTabStrikeout,
                    .Caption = "取り消し線"}),
      chkUnderline(*this, "chkUnderline",
                   {.geometry = Px(10, 46, 150, 20),
                    .Container = &fraEffects,
                    .TabIndex = kTabUnderline,
                    .Caption = "下線"}),
      lblColor(
          *this, "lblColor",
          {.geometry = Px(10, 76), .Container = &fraEffects, .AutoSize = true, .Caption = "色:"}),
      cboColor(*this, "cboColor",
               {.geometry = Px(10, 94, 156, 26),
                .Container = &fraEffects,
                .TabIndex = kTabColor,
                .AccessibleName = "色"}),
      fraSample(*this, "fraSample", {.geometry = Px(192, 176, 264, 146), .Caption = "サンプル"}),
      picSample(*this, "picSample",
                {.geometry = {2880 + 120, 2640 + 300, 3720, 1770},
                 .BackColor = kSampleBackground,
                 .ForeColor = 0x000000,
                 .ScaleMode = kScalePixels}),
      options_(options),
      start_(std::move(start)) {
  lstFace.Click = [this] { lstFace_Click(); };
  txtFace.Change = [this] { txtFace_Change(); };
  lstStyle.Click = [this] { lstStyle_Click(); };
  txtStyle.Change = [this] { txtStyle_Change(); };
  lstSize.Click = [this] { lstSize_Click(); };
  txtSize.Change = [this] { txtSize_Change(); };
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
  // The effects have no partner control to keep in step, so they go straight to the sample without
  // looking at echo_.
  chkStrikeout.Click = [this] { draw_sample(); };
  chkUnderline.Click = [this] { draw_sample(); };
  cboColor.Click = [this] { draw_sample(); };
}

// The list spells vertical faces with "@"; a typed "＠" names the same face.
std::string FontDialog::AsListed(const std::string& face) {
  const std::size_t mark = VerticalMarkLength(face);
  return mark == 0 ? face : "@" + face.substr(mark);
}

// A Japanese face is offered a second time with "@" for vertical writing. The mark costs a byte,
// so a name of exactly 31 bytes appears only without it. The set keeps a name that several
// listings share from appearing twice.
void FontDialog::fill_faces() {
  std::set<std::string> offered;
  auto offer = [&](const std::string& name) {
    if (!FitsFontRecord(name) || !offered.insert(name).second) return;
    lstFace.AddItem(name);
  };
  for (const TextEngine::FaceListing& face : runtime().text().faces()) {
    offer(face.name);
    if (face.japanese) offer("@" + face.name);
  }
}

void FontDialog::Form_Load() {
  // Held through the whole filling, so that a Change or Click raised by it does not set off the
  // matching of boxes and lists while they are half filled.
  echo_ = true;
  fill_faces();
  for (const std::string& style : StyleNames()) lstStyle.AddItem(style);
  for (int size : StandardSizes())
    if (!options_.limit_size || (size >= options_.size_min && size <= options_.size_max))
      lstSize.AddItem(std::to_string(size));
  if (options_.effects) {
    // colors_ runs parallel to the entries of cboColor: current() uses the list index to find the
    // colour, so both must grow together and in the same order.
    for (const NamedColor& c : kFontColors) {
      cboColor.AddItem(c.name);
      colors_.push_back(c.color);
    }
    long chosen = -1;
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i] == start_.color) chosen = static_cast<long>(i);
    if (chosen < 0) {
      // A colour of its own stays on offer as it is.
      cboColor.AddItem("カスタム");
      colors_.push_back(start_.color);
      chosen = static_cast<long>(colors_.size() - 1);
    }
    cboColor.ListIndex(chosen);
    chkStrikeout.Value(start_.strikethrough ? kChecked : kUnchecked);
    chkUnderline.Value(start_.underline ? kChecked : kUnchecked);
  } else {
    fraEffects.Visible(false);
  }

  txtFace.Text(start_.face);
  select_matching(lstFace, AsListed(start_.face), runtime());
  // Bold counts 2 and italic 1, the order of StyleNames(): bold and italic together give 3, 「太字
  // 斜体」.
  const int style = (start_.bold ? 2 : 0) + (start_.italic ? 1 : 0);
  txtStyle.Text(StyleNames()[static_cast<std::size_t>(style)]);
  lstStyle.ListIndex(style);
  // A starting size of 0 leaves the box empty, and OK then asks for a number.
  if (start_.size > 0) {
    txtSize.Text(FontSizeText(start_.size));
    select_matching(lstSize, txtSize.Text(), runtime());
  }
  echo_ = false;
  draw_sample();
}

// Compares sort keys rather than bytes and takes the first match. Without a match the selection
// stays as it was, so the list may show an entry that differs from the box; read the box, not the
// list.
void FontDialog::select_matching(ListBox& list, const std::string& text, Runtime& runtime) {
  const std::string key = runtime.collator().sort_key(text);
  for (long i = 0; i < list.size(); ++i) {
    if (runtime.collator().sort_key(list.List(i)) == key) {
      list.ListIndex(i);
      return;
    }
  }
}

// The entry goes into the box, whose Change would otherwise search the list again and draw the
// sample a second time. The style and size lists work the same way.
void FontDialog::lstFace_Click() {
  if (echo_) return;
  echo_ = true;
  txtFace.Text(lstFace.List(lstFace.ListIndex()));
  echo_ = false;
  draw_sample();
}

void FontDialog::txtFace_Change() {
  if (echo_) return;
  echo_ = true;
  select_matching(lstFace, AsListed(txtFace.Text()), runtime());
  echo_ = false;
  draw_sample();
}

void FontDialog::lstStyle_Click() {
  if (echo_) return;
  echo_ = true;
  txtStyle.Text(lstStyle.List(lstStyle.ListIndex()));
  echo_ = false;
  draw_sample();
}

void FontDialog::txtStyle_Change() {
  if (echo_) return;
  echo_ = true;
  select_matching(lstStyle, txtStyle.Text(), runtime());
  echo_ = false;
  draw_sample();
}

void FontDialog::lstSize_Click() {
  if (echo_) return;
  echo_ = true;
  txtSize.Text(lstSize.List(lstSize.ListIndex()));
  echo_ = false;
  draw_sample();
}

void FontDialog::txtSize_Change() {
  if (echo_) return;
  echo_ = true;
  // Going through the number lets other spellings find their entry: "１２" is read as 12 and written
  // as "12". The box keeps what was typed, and text that is not a size leaves the list alone.
  if (const auto size = ParseFontSize(txtSize.Text()))
    select_matching(lstSize, FontSizeText(*size), runtime());
  echo_ = false;
  draw_sample();
}

FontChoice FontDialog::current() const {
  // Starting from start_ keeps whatever the dialog does not decide: the effects and colour when
  // options_.effects is off, and bold and italic when the typed style matches no name.
  FontChoice c = start_;
  c.face = txtFace.Text();
  const std::string key = runtime().collator().sort_key(txtStyle.Text());
  for (std::size_t i = 0; i < StyleNames().size(); ++i) {
    if (runtime().collator().sort_key(StyleNames()[i]) == key) {
      c.bold = i >= 2;
      c.italic = i % 2 == 1;
    }
  }
  c.size = ParseFontSize(txtSize.Text()).value_or(0);
  if (options_.effects) {
    c.strikethrough = chkStrikeout.Value() == kChecked;
    c.underline = chkUnderline.Value() == kChecked;
    const long i = cboColor.ListIndex();
    if (i >= 0 && i < static_cast<long>(colors_.size()))
      c.color = colors_[static_cast<std::size_t>(i)];
  }
  return c;
}

// The checks run in turn, and the first that fails shows its message, puts the focus on the box
// concerned and leaves the dialog open with result_ untouched.
void FontDialog::cmdOK_Click() {
  const std::string face = txtFace.Text();
  if (face.empty()) {
    runtime().MsgBox("フォント名を入力するか、一覧から選んでください。");
    txtFace.SetFocus();
    return;
  }
  if (!FitsFontRecord(face)) {
    runtime().MsgBox("「" + face +
                     "」はフォント名に使えません。\n"
                     "Shift_JIS（コード ページ 932）で 31 バイトまでの名前だけが使えます。");
    txtFace.SetFocus();
    return;
  }
  if (options_.force_exist && !runtime().text().face_answers(face)) {
    runtime().MsgBox("「" + face + "」という名前のフォントはありません。\n" +
                     "フォント名の一覧から選んでください。");
    txtFace.SetFocus();
    return;
  }
  // current() would quietly fall back on the starting style for an unknown name, so the style has
  // to be checked here.
  bool style_known = false;
  for (const std::string& style : StyleNames())
    style_known |=
        runtime().collator().sort_key(style) == runtime().collator().sort_key(txtStyle.Text());
  if (!style_known) {
    runtime().MsgBox("スタイルを一覧から選んでください。");
    txtStyle.SetFocus();
    return;
  }
  const auto size = ParseFontSize(txtSize.Text());
  if (!size) {
    runtime().MsgBox("サイズには数値を入力してください。");
    txtSize.SetFocus();
    return;
  }
  // Both limits are allowed values, and fractions count: with a maximum of 72, 72.5 is refused.
  if (options_.limit_size && (*size < options_.size_min || *size > options_.size_max)) {
    runtime().MsgBox("サイズは " + std::to_string(options_.size_min) + " から " +
                     std::to_string(options_.size_max) + " ポイントの間で指定してください。");
    txtSize.SetFocus();
    return;
  }
  result_ = current();
  Hide();
}

void FontDialog::cmdCancel_Click() {
  result_.reset();
  Hide();
}

void FontDialog::Form_Unload() { cmdCancel_Click(); }

void FontDialog::draw_sample() {
  Image& image = picSample.image_for_drawing();
  const FontChoice c = current();
  const Color ink = options_.effects ? Plain(runtime(), c.color).value_or(0) : 0;
  // Light ink shows on black, as the saver shows it; dark ink on white.
  const int light = static_cast<int>((ink & 0xFF) * 3 + ((ink >> 8) & 0xFF) * 6 + (ink >> 16));
  const Color paper = light > 10 * 160 ? 0x000000 : kSampleBackground;
  // Filled before the checks, so that an unreadable size or a face no font answers leaves blank
  // paper instead of the previous sample.
  image.fill(paper);
  if (c.size > 0 && c.size <= 1000 && runtime().text().face_answers(c.face)) {
    const Font font{.Name = c.face,
                    .Size = static_cast<float>(c.size),
                    .Bold = c.bold,
                    .Italic = c.italic,
                    .Underline = c.underline,
                    .Strikethrough = c.strikethrough};
    const double dpi = runtime().screen().text_dpi();
    TextEngine& text = runtime().text();
    if (IsVerticalFaceName(c.face)) {
      // Vertical writing: columns from right to left, each as many characters
      // as the sample's height holds. A vertical face lays each character on
      // its side along a line; the line turned a quarter turn stands them
      // upright, top to bottom.
      std::vector<std::string> columns{""};
      // A line's width becomes the column's height after the turn, hence the comparison with
      // image.height(). The first character of a column is taken even if it alone is too tall, so
      // no column but the initial one is ever empty.
      for (const std::string& ch : Characters(kSampleText)) {
        const std::string longer = columns.back() + ch;
        if (!columns.back().empty() && text.measure(font, longer, dpi).width > image.height())
          columns.push_back(ch);
        else
          columns.back() = longer;
      }
      // The height of a line becomes the width of a column; measuring the whole text gives all
      // columns the same step.
      const int column_width = text.measure(font, kSampleText, dpi).height;
      int tallest = 0;
      for (const std::string& col : columns)
        tallest = std::max(tallest, text.measure(font, col, dpi).width);
      const int block = column_width * static_cast<int>(columns.size());
      // Centred where it fits; else from the right, where vertical text begins.
      const int right = block <= image.width() ? (image.width() + block) / 2 : image.width();
      const int top = std::max(0, (image.height() - tallest) / 2);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const TextExtent e = text.measure(font, columns[i], dpi);
        // Each column is drawn as a line on an image of its own, at least one pixel each way, and
        // turned before it is copied into the sample.
        Image line(std::max(e.width, 1), std::max(e.height, 1), paper);
        text.print(line, 0, 0, font, ink, columns[i], dpi);
        line.changed();
        const Image column = TurnedClockwise(line, paper);
        const int x = right - static_cast<int>(i + 1) * column_width;
        BitBlt(image, x, top, column.width(), column.height(), column, 0, 0, RasterOp::SrcCopy);
      }
    } else {
      const TextExtent e = text.measure(font, kSampleText, dpi);
      // Text too wide for the sample starts at the left edge, so its beginning stays in view.
      const double x = e.width <= image.width() ? (image.width() - e.width) / 2.0 : 0;
      text.print(image, x, (image.height() - e.height) / 2.0, font, ink, kSampleText, dpi);
    }
  }
  image.changed();
}

std::optional<FontChoice> FontDialog::run(Form* owner) {
  CentreOver(owner);
  // Clears the choice of an earlier run, so that only an OK during this one gives a result.
  result_.reset();
  ShowModal(owner);
  return result_;
}

}  // namespace toolkit
