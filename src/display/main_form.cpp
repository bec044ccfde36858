#include "display/main_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "display/quarter_turn.h"
#include "display/stored_look.h"
#include "report/log.h"
#include "report/pass_over.h"
#include "startup/module1.h"
#include "store/conversions.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"
#include "toolkit/runtime.h"
#include "toolkit/text/layout.h"
#include "toolkit/text/text_error.h"

namespace sorazumi {

namespace {

using toolkit::Color;
using toolkit::Font;

constexpr const char* kNoDataFile = "データファイルがありません";

// Picture boxes are borderless, black with white text, with a persistent image.
toolkit::PictureBoxDesign picture(float left, float top, bool visible, Font font, int scale_mode) {
  return {.geometry = {left, top, 2055, 2055},
          .Visible = visible,
          .BackColor = 0x000000,
          .ForeColor = 0xFFFFFF,
          .font = std::move(font),
          .AutoSize = false,
          .ScaleMode = scale_mode};
}

// A failure of the load step after the word list file was opened.
class LoadFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A coordinate or index out of reach of its integer type.
class OutOfRange : public std::range_error {
 public:
  using std::range_error::range_error;
};

std::int32_t to_int32(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw OutOfRange("value out of 32-bit range");
  return static_cast<std::int32_t>(r);
}

// An index into a list, rounded half to even; one beyond the list reads as an empty entry.
long to_index(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw OutOfRange("index out of range");
  return static_cast<long>(r);
}

// The shortest decimal text of a number: the integer text for whole numbers.
std::string number_text(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

std::string replace_markers(std::string text) {
  const std::string marker = store::kLineBreakMarker;
  for (std::size_t p = text.find(marker); p != std::string::npos; p = text.find(marker, p + 2))
    text.replace(p, marker.size(), "\r\n");
  return text;
}

}  // namespace

MainForm::MainForm(Module1& module1)
    : toolkit::Form(module1.runtime(), {.geometry = {0, 0, 9600, 7200},
                                        .Caption = "Form1",
                                        .BackColor = 0x000000,
                                        .style = toolkit::WindowStyle::Borderless}),
      List1(*this, "List1"),
      Label1(*this, "Label1",
             {.geometry = {0, 0, 0, 0},
              .Visible = false,
              .AutoSize = true,
              .ForeColor = 0xFFFFFF,
              .font = {.Name = "@ＭＳ Ｐ明朝", .Size = 36}}),
      Picture1(
          *this, "Picture1",
          picture(1680, 720, true, {.Name = "@ＭＳ Ｐゴシック", .Size = 60}, toolkit::kScaleTwips)),
      Picture2(
          *this, "Picture2",
          picture(840, 360, false, {.Name = "@HG丸ｺﾞｼｯｸM-PRO", .Size = 72}, toolkit::kScaleTwips)),
      Picture3(*this, "Picture3", picture(3240, 600, true, {}, toolkit::kScaleTwips)),
      Picture4(*this, "Picture4", picture(0, 0, true, {}, toolkit::kScalePixels)),
      imgcur(*this, "imgcur", toolkit::CursorImage::Invisible()),
      Timer1(*this, "Timer1", {.Interval = 3000, .Enabled = false}, [this] { Timer1_Timer(); }),
      Timerfadein(*this, "Timerfadein", {.Interval = 150, .Enabled = false},
                  [this] { Timerfadein_Timer(); }),
      Timerwait(*this, "Timerwait", {.Interval = 0, .Enabled = false},
                [this] { Timerwait_Timer(); }),
      Timerfadeout(*this, "Timerfadeout", {.Interval = 150, .Enabled = false},
                   [this] { Timerfadeout_Timer(); }),
      module1_(module1) {
  Picture1.KeyDown = [this](int key, int shift) { Picture1_KeyDown(key, shift); };
  Picture4.Click = [this] { Picture4_Click(); };
}

void MainForm::load_font_and_colours() {
  // A stored text that does not convert leaves the design value in place.
  ApplyStoredLook([&](const char* key) { return module1_.FindSetting(key); },
                  {.font = [&](const std::string& v) { Label1.FontName(v); },
                   .fontsize = [&](float v) { Label1.FontSize(v); },
                   .fontbold = [&](bool v) { Label1.FontBold(v); },
                   .fontitalic = [&](bool v) { Label1.FontItalic(v); },
                   .fontcolor = [&](Color v) { Label1.ForeColor(v); },
                   .backcolor = [&](Color v) { BackColor(v); }});

  for (toolkit::PictureBox* box : {&Picture1, &Picture2}) {
    box->FontName(Label1.FontName());
    box->FontSize(Label1.FontSize());
    box->FontBold(Label1.FontBold());
    box->FontItalic(Label1.FontItalic());
    box->ForeColor(Label1.ForeColor());
  }
}

void MainForm::Form_Load() {
  load_font_and_colours();
  const auto path = module1_.word_list().ReadPath();
  Free_file = 1;
  try {
    const store::WordListRead list = store::ReadWordList(path);
    module1_.Word_Count = list.count_item;
    for (const std::string& entry : list.entries) List1.AddItem(entry);
    if (!list.complete) throw LoadFailure(list.failure);

    runtime().DoEvents();

    const double interval = std::nearbyint(store::LeadingNumber(module1_.Timing_Val) * 100);
    if (!(interval >= 0 && interval <= toolkit::Timer::kMaxInterval))
      throw LoadFailure("the display time is out of range");
    Timerwait.Interval(static_cast<long>(interval));

    random_.seed_from_clock();
    DisplayTakesTwo(module1_.Appear_Val, "appear");  // told once a run, not at each saying
    next_word();
    flag = 0;
    color_Per = 0;
    Timer1.Enabled(true);
  } catch (const std::exception& e) {
    // One way out for every failure from the file on: the message, then the end.
    report::Log(report::Level::kError, path.string() + ": " + e.what());
    runtime().MsgBox(kNoDataFile);
    runtime().End();
  }
}

bool MainForm::list_order() const {
  // An order that is not a number is the designed one, random: the saver and
  // the dialog that mends it must still open.
  return DisplayTakesTwo(module1_.Appear_Val);
}

void MainForm::next_word() {
  // The entries the file holds, whatever its count line says: the dialog shows the same.
  const double n = static_cast<double>(List1.size());
  if (!list_order()) {
    const float r = random_.next();
    const double index = std::floor(n * static_cast<double>(r) + 1) - 1;
    Cur_Word = List1.List(to_index(index));
    return;
  }
  // Where the store would not take the position, this run walks on from its own.
  const double position = unstored_position_ ? *unstored_position_
                                             : store::StrictNumber(module1_.GetSetting("num", "0"));
  std::string word = List1.List(to_index(position));
  double next = position + 1;
  if (next > n - 1) next = 0;
  Cur_Word = std::move(word);
  // A position that cannot be stored is only not kept for the next run: the display goes on.
  try {
    module1_.SaveSetting("num", number_text(next));
    unstored_position_.reset();
  } catch (const store::StoreError& e) {
    if (!unstored_position_told_)
      report::Log(report::Level::kWarning,
                  std::string("the list position is not kept: ") + e.what());
    unstored_position_told_ = true;
    unstored_position_ = next;
  }
}

namespace {

// The steps of a drawing, each passed over when it fails so that the rest of
// the drawing and the hand-over to the fade-in still run. What failed is told
// once a drawing: a saying too large to draw fails in many steps.
class PassOverSteps {
 public:
  template <typename Step>
  void operator()(const char* step, Step&& run) {
    report::PassOver<std::bad_alloc, toolkit::ImageTooLarge, toolkit::text::TextError, OutOfRange>(
        run, [&](const std::exception& e) {
          note(step, dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what());
        });
  }

  bool failed() const { return failed_ > 0; }
  void tell(const char* procedure) const noexcept {
    if (failed_ == 0) return;
    try {
      report::Log(report::Level::kError, std::string("the ") + procedure + " passed over " +
                                             std::to_string(failed_) + " step" +
                                             (failed_ == 1 ? "" : "s") + ", first " + first_);
    } catch (const std::bad_alloc&) {
      report::Log(report::Level::kError, "steps were passed over");  // no room to say more
    }
  }

 private:
  void note(const char* step, const char* what) noexcept {
    if (failed_++ > 0) return;
    try {
      first_ = std::string(step) + ": " + what;
    } catch (const std::bad_alloc&) {
      first_.clear();  // the count alone must do
    }
  }

  int failed_ = 0;
  std::string first_;
};

// What the screen can show of a picture centred on it, in pixels across and
// down, with room for the rounding of the centring. A screen that scales a
// larger picture down shows all an image can hold.
struct Reach {
  int across;
  int down;
};

Reach screen_reach(const toolkit::Screen& screen) {
  if (screen.scales_to_fit()) return {toolkit::kMaxImageSide, toolkit::kMaxImageSide};
  constexpr int kMargin = 8;
  const auto pixels = [](float twips, float per_pixel) {
    const double px = std::ceil(static_cast<double>(twips) / per_pixel) + 2 * kMargin;
    return static_cast<int>(std::clamp(px, 1.0, static_cast<double>(toolkit::kMaxImageSide)));
  };
  return {pixels(screen.Width(), screen.TwipsPerPixelX()),
          pixels(screen.Height(), screen.TwipsPerPixelY())};
}

}  // namespace

void MainForm::Timer1_Timer() {
  PassOverSteps step;
  color_Per = 0;
  fade_failure_told_ = false;
  step("line breaks", [&] { Cur_Word = replace_markers(std::move(Cur_Word)); });
  // What a layout takes in of a saying of any size, and no more, is measured
  // and drawn: all of any saying a screen can show.
  const std::string drawn = Cur_Word.substr(0, toolkit::text::LayoutReach(Cur_Word));
  step("Label1.Caption", [&] { Label1.Caption(drawn); });
  step("Picture1.Cls", [&] { Picture1.Cls(); });
  step("Picture2.Cls", [&] { Picture2.Cls(); });
  runtime().DoEvents();

  const toolkit::Screen& screen = runtime().screen();
  // Only what can come onto the screen is kept: Picture1, 3 and 4 stand
  // centred on it, and Picture2 is Picture1 before the quarter turn.
  const Reach reach = screen_reach(screen);
  step("Picture1.hold_at_most", [&] { Picture1.hold_at_most(reach.across, reach.down); });
  step("Picture2.hold_at_most", [&] { Picture2.hold_at_most(reach.down, reach.across); });
  step("Picture3.hold_at_most", [&] { Picture3.hold_at_most(reach.across, reach.down); });
  step("Picture4.hold_at_most", [&] { Picture4.hold_at_most(reach.across, reach.down); });

  step("Picture2.Width", [&] { Picture2.Width(Label1.Width()); });
  step("Picture2.Height", [&] { Picture2.Height(Label1.Height()); });
  step("Picture1.Left", [&] { Picture1.Left(screen.Width()); });
  step("Picture1.Visible", [&] { Picture1.Visible(true); });
  step("Picture1.Width", [&] { Picture1.Width(Label1.Height()); });
  step("Picture1.Top", [&] { Picture1.Top(screen.Height() / 2 - Label1.Width() / 2); });
  step("Picture1.Height", [&] { Picture1.Height(Label1.Width()); });
  step("Picture2.Print", [&] { Picture2.Print(drawn); });
  step("Picture3.Width", [&] { Picture3.Width(Picture1.Width()); });
  step("Picture3.Height", [&] { Picture3.Height(Picture1.Height()); });
  step("Picture3.Top", [&] { Picture3.Top(Picture1.Top()); });
  step("Picture3.Left", [&] { Picture3.Left(Picture1.Left()); });
  step("Picture4.Width", [&] { Picture4.Width(Picture1.Width()); });
  step("Picture4.Height", [&] { Picture4.Height(Picture1.Height()); });
  step("Picture4.Top", [&] { Picture4.Top(Picture1.Top()); });
  step("Picture4.Left", [&] { Picture4.Left(Picture1.Left()); });

  step("the quarter turn", [&] {
    const float wd = Picture1.Width() / screen.TwipsPerPixelX();
    const float hd = Picture1.Height() / screen.TwipsPerPixelY();
    const float hs = Picture2.Height() / screen.TwipsPerPixelY();
    QuarterTurnCopy(Picture1.image_for_drawing(), Picture1.image_rect(), Picture2.image(),
                    Picture2.image_rect(), wd, hd, hs);
  });
  step.tell("drawing");

  // A choice that fails leaves the saying just drawn to be drawn again.
  report::PassOver<std::exception>(
      [&] { next_word(); },
      [](const std::exception& e) {
        report::Log(report::Level::kError,
                    std::string("the next saying could not be chosen: ") + e.what());
      });
  Timerfadein.Enabled(true);
  Timer1.Enabled(false);
}

void MainForm::composite(std::int32_t mask_colour) {
  const toolkit::Screen& screen = runtime().screen();
  Picture3.BackColor(static_cast<Color>(mask_colour));
  Picture3.Cls();
  Picture4.Left(screen.Width());
  toolkit::BitBlt(Picture4.hDC(), 0, 0, to_int32(Picture4.ScaleWidth()),
                  to_int32(Picture4.ScaleHeight()), Picture1.hDC(), 0, 0, toolkit::SRCCOPY);
  toolkit::BitBlt(Picture4.hDC(), 0, 0, to_int32(Picture4.ScaleWidth()),
                  to_int32(Picture4.ScaleHeight()), Picture3.hDC(), 0, 0, toolkit::SRCAND);
  Picture4.Left(screen.Width() / 2 - Picture4.Width() / 2);
}

namespace {
// The three 8-bit fields of white, brought down to 0..255.
constexpr double kT1 = 16711680.0 / 65536.0;
constexpr double kT2 = 65280.0 / 256.0;
constexpr double kT3 = 255.0 / 1.0;

std::int32_t mask_colour(double a1, double a2, double a3) {
  return to_int32(a1 * 65536 + a2 * 256 + a3);
}
}  // namespace

void MainForm::Timerfadein_Timer() {
  // The previous tick's mask: black at the first tick of every saying.
  const std::uint32_t m = Picture3.BackColor();
  const double sum = kT1 + kT2 + kT3;
  const double v1 = static_cast<double>(m & 0xFF0000u) / 65536 + kT1 / sum;
  const double v2 = static_cast<double>(m & 0xFF00u) / 256 + kT2 / sum;
  const double v3 = static_cast<double>(m & 0xFFu) / 1 + kT3 / sum;
  double a1 = std::floor(color_Per * kT1);
  double a2 = std::floor(color_Per * kT2);
  double a3 = std::floor(color_Per * kT3);
  // A field of the previous mask that already stands at full keeps it.
  if (kT1 <= v1) a1 = kT1;
  if (kT2 <= v2) a2 = kT2;
  if (kT3 <= v3) a3 = kT3;
  const std::int32_t c = mask_colour(a1, a2, a3);
  if (kT1 <= a1 && kT2 <= a2 && kT3 <= a3) {
    color_Per = 1;
    Timerwait.Enabled(true);
    Timerfadein.Enabled(false);
  }
  try {
    composite(c);
    color_Per = color_Per + 0.01;
  } catch (const std::exception& e) {
    // The hold begins at whatever brightness the screen shows.
    report::Log(report::Level::kError, std::string("fade-in stopped: ") + e.what());
    color_Per = 1;
    Timerwait.Enabled(true);
    Timerfadein.Enabled(false);
  }
}

void MainForm::Timerwait_Timer() {
  if (flag >= 1) {
    flag = 0;
    color_Per = 1;
    Timerfadeout.Enabled(true);
    Timerwait.Enabled(false);
  }
  flag = flag + 1;
}

void MainForm::Timerfadeout_Timer() {
  if (color_Per <= 0) {
    color_Per = 0;
    Timer1.Enabled(true);
    Timerfadeout.Enabled(false);
  }
  const double a1 = std::floor(color_Per * kT1);
  const double a2 = std::floor(color_Per * kT2);
  const double a3 = std::floor(color_Per * kT3);
  const std::int32_t c = mask_colour(a1, a2, a3);
  if (c <= 0) {
    color_Per = 0;
    Timer1.Enabled(true);
    Timerfadeout.Enabled(false);
  }
  // A picture that cannot be composited leaves the screen as it is; the fade
  // goes on, and says so once.
  PassOverSteps step;
  step("compositing", [&] { composite(c); });
  if (step.failed() && !fade_failure_told_) {
    fade_failure_told_ = true;
    step.tell("fade-out");
  }
  color_Per = color_Per - 0.01;
}

void MainForm::Form_KeyDown(int, int) { end_it(); }

void MainForm::Picture1_KeyDown(int, int) { end_it(); }

void MainForm::Picture4_Click() { end_it(); }

void MainForm::Form_MouseMove(int Button, int, float, float) {
  if (Button == toolkit::kLeftButton || Button == toolkit::kRightButton) end_it();
}

void MainForm::end_it() {
  // The user is leaving: a setting that cannot be read or stored must not keep
  // the saver on the screen.
  if (DisplayTakesTwo(module1_.Conti_Val, "conti"))
    report::PassOver<store::StoreError>(
        [&] { module1_.SaveSetting("num", "0"); },
        [](const std::exception& e) {
          report::Log(report::Level::kError,
                      std::string("the list position could not be reset: ") + e.what());
        });
  MousePointer(0);
  runtime().End();
}

}  // namespace sorazumi
