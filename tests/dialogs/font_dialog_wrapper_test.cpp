// cFontDlg::ShowFont: what it puts into the records, and what it takes out.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/cFontDlg.h"
#include "dialogs/wrapper_test_support.h"
#include "store/cp932.h"
#include "support/dialog_script.h"
#include "toolkit/controls/label.h"

namespace {

using testing_support::DialogScript;
using testing_support::FakeTarget;
using testing_support::OwnerForm;
using testing_support::RecordDialogs;
using namespace toolkit;

// Bits 0x100 and 0x2000 are set in it; the test without effects or a limit clears them, leaving
// 0x10443.
constexpr std::int32_t kSettingsFlags = 0x12543;

// Members are built in declaration order and destroyed in reverse: the runtime refers to the
// backend, and the dialogs and the owner refer to the runtime, so moving one above what it needs
// breaks the fixture.
class ShowFontTest : public ::testing::Test {
 protected:
  // The owner must be shown first, since ShowFont takes its pixels per inch from it; an owner not
  // yet shown gives lfHeight 0.
  ShowFontTest() { owner.Show(); }

  // Builds a new cFontDlg for each call, so only the target, the owner and the runtime carry state
  // from one call to the next. An answer has to be set before this runs.
  void show(std::int32_t flags = kSettingsFlags, bool refresh = true, std::int32_t type = 0x2000) {
    sorazumi::cFontDlg(runtime).ShowFont(target, owner, type, flags, 8, 72, refresh);
  }
  // The dialog answers OK with this font, size and colour.
  void answer(LOGFONTA lf, std::int32_t point_size, std::uint32_t colour = 0) {
    // Captures by value, because the handler runs later, inside ShowFont, when answer() has
    // returned and its parameters are gone. The result 1 means OK; the cancel test returns 0.
    dialogs.on_font = [=](CHOOSEFONTA& r, std::span<std::uint8_t> block) {
      // The choice goes back by two ways: the font as raw bytes over the start of the block, the
      // size and colour through the record.
      const auto bytes = RecordBytes(lf);
      std::copy(bytes.begin(), bytes.end(), block.begin());
      r.iPointSize = point_size;
      r.rgbColors = colour;
      return 1;
    };
  }
  // Call it only after show(), which fills given_font. The length is bounded by 32, as a name that
  // fills the field has no terminating zero.
  std::string face_sent() const {
    const LOGFONTA& lf = *dialogs.given_font;
    return store::Cp932ToUtf8(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, 32)));
  }

  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  RecordDialogs dialogs{runtime};
  OwnerForm owner{runtime};
  FakeTarget target;
};

// The record starts zeroed, so a shorter name is terminated by what memcpy leaves untouched.
// Nothing checks the length: the name must take at most 31 bytes in code page 932 to keep its end,
// as "@IPA明朝" does with 8.
LOGFONTA Chosen(const std::string& face, std::int32_t weight, std::uint8_t italic = 0) {
  LOGFONTA lf{};
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  const std::string bytes = store::Utf8ToCp932(face);
  std::memcpy(lf.lfFaceName, bytes.data(), bytes.size());
  return lf;
}

TEST_F(ShowFontTest, SendsTheTargetsFontInTheRecords) {
  target.bold = true;
  target.italic = true;
  target.underline = true;
  target.fore_color = 0x00C0C0FF;
  show();
  ASSERT_TRUE(dialogs.font_record);
  const CHOOSEFONTA& r = *dialogs.font_record;
  // This is the size of the 32-bit record, in which handles and pointers take four bytes; hence
  // the casts of the window and instance handles below.
  EXPECT_EQ(r.lStructSize, 60u);
  EXPECT_EQ(r.hwndOwner, static_cast<std::uint32_t>(owner.hWnd()));
  EXPECT_EQ(r.hInstance, static_cast<std::uint32_t>(runtime.hInstance()));
  EXPECT_EQ(r.Flags, static_cast<std::uint32_t>(kSettingsFlags));
  EXPECT_EQ(r.nFontType, 0x2000);
  EXPECT_EQ(r.nSizeMin, 8);
  EXPECT_EQ(r.nSizeMax, 72);
  EXPECT_EQ(r.rgbColors, 0x00C0C0FFu);
  EXPECT_EQ(r.hDC, 0u);
  EXPECT_EQ(r.iPointSize, 0);
  const LOGFONTA& lf = *dialogs.given_font;
  // 48 pixels are 36 points at 96 pixels per inch: 36 * 96 / 72.
  EXPECT_EQ(lf.lfHeight, 48);
  EXPECT_EQ(lf.lfWeight, 700);
  // True is sent as a byte with all bits set, 255. On the way back any 1 counts as true too, as
  // the test of the returned choice shows.
  EXPECT_EQ(lf.lfItalic, 255);
  EXPECT_EQ(lf.lfUnderline, 255);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, 0);
  EXPECT_EQ(face_sent(), "@ＭＳ Ｐ明朝");
  const std::string bytes = store::Utf8ToCp932("@ＭＳ Ｐ明朝");
  for (std::size_t i = bytes.size(); i < 32; ++i) EXPECT_EQ(lf.lfFaceName[i], 0) << i;
}

TEST_F(ShowFontTest, WithoutEffectsOrALimitTheirFieldsStayZeroBothWays) {
  target.underline = target.strikethrough = true;
  answer(Chosen("IPA明朝", 400), 120, 0x0000FF);
  // With both bits cleared, the answer's colour and its missing underline must be ignored, while
  // its face name is still taken.
  show(kSettingsFlags & ~0x100 & ~0x2000);
  const CHOOSEFONTA& r = *dialogs.font_record;
  // font_record holds the record as it was sent: the answer has since written 0x0000FF to
  // rgbColors, yet 0 is expected here.
  EXPECT_EQ(r.rgbColors, 0u);
  EXPECT_EQ(r.nSizeMin, 0);
  EXPECT_EQ(r.nSizeMax, 0);
  EXPECT_EQ(dialogs.given_font->lfUnderline, 0);
  EXPECT_EQ(dialogs.given_font->lfStrikeOut, 0);
  // The choice leaves them as they were.
  EXPECT_TRUE(target.underline);
  EXPECT_TRUE(target.strikethrough);
  EXPECT_EQ(target.fore_color, 0xFFFFFF);
  EXPECT_EQ(target.name, "IPA明朝");
}

struct HeightCase {
  double dpi;
  float size;
  std::int32_t height;
};

class ShowFontHeight : public ::testing::TestWithParam<HeightCase> {};

// Builds its own backend instead of using the fixture, because the resolution is given when the
// backend is constructed.
TEST_P(ShowFontHeight, IsTheSizeAtThePixelsPerInchRoundedHalfToEven) {
  const HeightCase& c = GetParam();
  HeadlessBackend backend({.dpi_x = c.dpi, .dpi_y = c.dpi});
  Runtime runtime{backend, "/nowhere"};
  RecordDialogs dialogs{runtime};
  OwnerForm owner{runtime};
  owner.Show();
  FakeTarget target;
  target.size = c.size;
  sorazumi::cFontDlg(runtime).ShowFont(target, owner, 0x2000, kSettingsFlags, 8, 72, true);
  EXPECT_EQ(dialogs.given_font->lfHeight, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShowFontHeight,
                         ::testing::Values(HeightCase{96, 9, 12}, HeightCase{96, 10, 13},
                                           HeightCase{96, 10.5f, 14}, HeightCase{96, 11, 15},
                                           HeightCase{96, 12, 16}, HeightCase{96, 9.375f, 12},
                                           HeightCase{96, 10.125f, 14}, HeightCase{120, 10.5f, 18},
                                           // Beyond a 32-bit height the step is passed over.
                                           HeightCase{96, 1.6e9f, 2133333333},
                                           HeightCase{96, 1.62e9f, 0}, HeightCase{96, 3e38f, 0}));

TEST_F(ShowFontTest, TakesTheChoiceBackAsThePartsOfTheFont) {
  struct Case {
    std::int32_t weight;
    std::int32_t point_size;
    bool bold;
    float size;
  };
  // Bold begins at weight 500: 499 is not bold. Sizes come back in tenths of a point and lose the
  // fraction, so 105 gives 10 and 95 gives 9, never rounded up.
  for (const Case& c : {Case{500, 105, true, 10}, Case{499, 120, false, 12},
                        Case{700, 360, true, 36}, Case{400, 95, false, 9}}) {
    LOGFONTA lf = Chosen("@IPA明朝", c.weight, 1);
    lf.lfUnderline = 1;
    answer(lf, c.point_size, 0x00112233);
    show();
    EXPECT_EQ(target.bold, c.bold) << c.weight;
    EXPECT_EQ(target.size, c.size) << c.point_size;
    EXPECT_TRUE(target.italic);
    EXPECT_TRUE(target.underline);
    EXPECT_FALSE(target.strikethrough);
    EXPECT_EQ(target.name, "@IPA明朝");
    EXPECT_EQ(target.fore_color, 0x00112233);
  }
  // The target is shared by the four cases, and each accepted choice refreshes it once.
  EXPECT_EQ(target.refreshes, 4);
}

TEST_F(ShowFontTest, CancelWritesNothingAndDoesNotRefresh) {
  dialogs.on_font = [](CHOOSEFONTA&, std::span<std::uint8_t>) { return 0; };
  // A copy, so that the comparison holds whatever values the target starts with.
  const FakeTarget before = target;
  show(kSettingsFlags, true);
  EXPECT_EQ(target.name, before.name);
  EXPECT_EQ(target.size, before.size);
  EXPECT_EQ(target.refreshes, 0);
  EXPECT_EQ(runtime.global_memory().blocks(), 0u) << "the block is freed";
}

// Each step of ShowFont fails on its own: the field it would fill keeps a default and the later
// steps still run.
TEST_F(ShowFontTest, AStepThatFailsIsPassedOver) {
  // Bold cannot be read: the weight is the bold one.
  target.failing = "Bold";
  show();
  EXPECT_EQ(dialogs.given_font->lfWeight, 700);
  // A font type beyond 16 bits is not sent.
  target.failing.clear();
  // 0x12345 does not fit in 16 bits, so the field stays 0 instead of being cut to 0x2345.
  show(kSettingsFlags, true, 0x12345);
  EXPECT_EQ(dialogs.font_record->nFontType, 0);
  // An owner with no drawing surface yet: no pixels per inch, no height.
  OwnerForm unloaded(runtime);
  sorazumi::cFontDlg(runtime).ShowFont(target, unloaded, 0x2000, kSettingsFlags, 8, 72, false);
  EXPECT_EQ(dialogs.given_font->lfHeight, 0);
}

TEST_F(ShowFontTest, ATargetWithoutAFontStillTakesItsColourAndItsRefresh) {
  target.has_font = false;
  answer(Chosen("IPA明朝", 400), 120, 0x0000FF);
  show();
  const LOGFONTA& lf = *dialogs.given_font;
  // Without a font the bold state cannot be read, which gives the same 700 as a failed read; the
  // height, italic and face name stay zero or empty.
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfHeight, 0);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(face_sent(), "");
  EXPECT_EQ(target.fore_color, 0x0000FF);
  EXPECT_EQ(target.refreshes, 1);
  EXPECT_EQ(target.name, "@ＭＳ Ｐ明朝");
}

TEST_F(ShowFontTest, AFaceNameWithoutAnEndKeepsTheTargetsName) {
  LOGFONTA lf = Chosen("", 400);
  // Overwrites all 32 bytes, the terminator included, so no end of the name can be found.
  std::memset(lf.lfFaceName, 'A', 32);
  answer(lf, 120);
  show();
  EXPECT_EQ(target.name, "@ＭＳ Ｐ明朝");
  EXPECT_EQ(target.size, 12) << "the other steps still ran";
}

TEST(FaceNameField, HoldsWhatCodePage932CanAndCutsAtACharacter) {
  using sorazumi::FaceNameField;
  // The result is a full 32 bytes, zeros included: the name takes 8 and 24 zeros follow. The
  // padding needs an explicit count, since a plain literal would stop at its first zero.
  EXPECT_EQ(FaceNameField("@IPA明朝"), store::Utf8ToCp932("@IPA明朝") + std::string(24, '\0'));
  EXPECT_EQ(FaceNameField("한"), "?" + std::string(31, '\0'));
  // Thirty-two characters fill the field with no end.
  EXPECT_EQ(FaceNameField(std::string(40, 'x')), std::string(32, 'x'));
  // Seventeen two-byte characters: sixteen fit.
  const std::string field = FaceNameField("明明明明明明明明明明明明明明明明明");
  // Seventeen characters make 34 bytes; the field keeps the first 32, which are sixteen whole
  // characters.
  EXPECT_EQ(field, store::Utf8ToCp932("明明明明明明明明明明明明明明明明"));
}

// With the toolkit's own dialog, as the user works it.
TEST_F(ShowFontTest, ThroughTheFontDialogALabelTakesTheUsersChoice) {
  // Removes the recording dialogs that the fixture installed; otherwise they would answer and no
  // window would open for the script.
  runtime.common_dialogs(nullptr);
  owner.Show();
  toolkit::Label label(
      owner, "label",
      {.Visible = false, .ForeColor = 0xFFFFFF, .font = {.Name = "@ＭＳ Ｐ明朝", .Size = 36}});
  // Must be set before ShowFont, which does not return until the modal window closes; the script
  // does the user's part meanwhile.
  backend.on_modal = [](HeadlessWindow& w) {
    DialogScript s(w);
    EXPECT_EQ(s["txtFace"].text, "@ＭＳ Ｐ明朝");
    EXPECT_EQ(s["txtSize"].text, "36");
    s.pick("lstFace", "@IPA明朝");
    s.pick("lstStyle", "太字");
    s.retype("txtSize", "10.5");
    s.press("chkUnderline");
    s.press("cmdOK");
  };
  sorazumi::LabelFontTarget font_target(label);
  sorazumi::cFontDlg(runtime).ShowFont(font_target, owner, 0x2000, kSettingsFlags, 8, 72, true);
  EXPECT_EQ(label.FontName(), "@IPA明朝");
  // The typed 10.5 returns as 105 tenths and ends as 10.
  EXPECT_EQ(label.FontSize(), 10) << "whole points: tenths are dropped";
  EXPECT_TRUE(label.FontBold());
  EXPECT_TRUE(label.FontUnderline());
  EXPECT_EQ(label.ForeColor(), 0xFFFFFFu);
}

TEST_F(ShowFontTest, FontExistsKnowsTheScreensFontsExactly) {
  const sorazumi::cFontDlg dialog(runtime);
  EXPECT_TRUE(dialog.FontExists("IPA明朝"));
  EXPECT_TRUE(dialog.FontExists("@IPA明朝"));
  EXPECT_TRUE(dialog.FontExists("＠IPA明朝"));       // the full-width mark, as typed
  EXPECT_FALSE(dialog.FontExists("＠DejaVu Sans"));  // it has no vertical form
  // Only the full-width mark is taken as its ASCII twin; the letters after it must still match in
  // case, so "ipa" does not find "IPA".
  EXPECT_FALSE(dialog.FontExists("＠ipa明朝"));
  EXPECT_TRUE(dialog.FontExists("ＭＳ Ｐ明朝"));
  EXPECT_FALSE(dialog.FontExists("ipa明朝"));
  EXPECT_FALSE(dialog.FontExists("ないフォント"));
}

}  // namespace
