// The settings dialog's font and background colour buttons, through the
// toolkit's own font and colour dialogs.
#include <ostream>

#include "settings/settings_test_support.h"
#include "support/dialog_script.h"
#include "toolkit/controls/check_box.h"

namespace {

using testing_support::DialogScript;
using testing_support::DialogTest;
using testing_support::ScriptModals;

class FontChoice : public DialogTest {
 protected:
  // The font dialog opens after the box; the script acts in it.
  void choose_font(const std::function<void(DialogScript&)>& script) {
    // Counted at the moment the dialog comes up, which proves the box came first. It stays 0 if no
    // dialog opens, so the assertion after the press fails then too.
    std::size_t boxes_before_dialog = 0;
    app.backend.on_modal = [&](toolkit::HeadlessWindow& w) {
      boxes_before_dialog = messages().size();
      DialogScript s(w);
      script(s);
    };
    press("Cmd_font");
    // The callback refers to this function's locals and to the caller's script, so it must be gone
    // before they are.
    app.backend.on_modal = nullptr;
    ASSERT_GE(boxes_before_dialog, 1u) << "the font dialog opened before the box";
    EXPECT_EQ(messages()[0], "縦書き用フォント（頭が＠）を選んでください");
  }
};

TEST_F(FontChoice, TheChosenFaceSizeAndStyleAreStoredButNotItsColour) {
  open();
  choose_font([](DialogScript& s) {
    EXPECT_EQ(s.window().title, "フォント");
    EXPECT_EQ(s["txtFace"].text, "@ＭＳ Ｐ明朝");
    EXPECT_EQ(s["txtSize"].text, "36");
    s.pick("lstFace", "@IPA明朝");
    s.pick("lstSize", "48");
    // The style is a single row of the list; its index 3 stands for bold and italic together and
    // is stored as the two keys fontbold and fontitalic.
    s.pick("lstStyle", "太字 斜体");
    // A dialog over the settings dialog shows each change when its handler ends.
    EXPECT_EQ(s["lstStyle"].current, 3);
    EXPECT_EQ(s["lstStyle"].selected, std::vector<int>{3});
    EXPECT_EQ(s["lstSize"].current, 14);
    s.press("chkUnderline");
    EXPECT_TRUE(s["chkUnderline"].checked);
    s["cboColor"].choose(9);  // 赤
    s.press("cmdOK");
  });
  EXPECT_EQ(dialog().Labelfont.FontName(), "@IPA明朝");
  // Colours are 0xBBGGRR, so 0x0000FF is red. The label does take the dialog's colour, yet the
  // save below still stores 16777215, which is 0xFFFFFF, white.
  EXPECT_EQ(dialog().Labelfont.ForeColor(), 0x0000FFu);
  press("Command3");
  ASSERT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.get("font"), "@IPA明朝");
  EXPECT_EQ(app.get("fontsize"), "48");
  EXPECT_EQ(app.get("fontbold"), "True");
  EXPECT_EQ(app.get("fontitalic"), "True");
  EXPECT_EQ(app.get("fontcolor"), " 16777215");
}

TEST_F(FontChoice, CancelChangesNothing) {
  app.set("font", "@IPAゴシック");
  app.set("fontsize", "20");
  open();
  choose_font([](DialogScript& s) {
    s.pick("lstFace", "@IPA明朝");
    s.press("cmdCancel");
  });
  press("Command3");
  EXPECT_EQ(app.get("font"), "@IPAゴシック");
  EXPECT_EQ(app.get("fontsize"), "20");
}

// A size that no font record's height can hold, stored by hand.
TEST_F(FontChoice, AHugeStoredSizeOpensTheFontDialogAtItsDefaultSize) {
  app.set("fontsize", "1700000000");
  open();
  EXPECT_EQ(dialog().Labelfont.FontSize(), 1.7e9f);
  // Capturing has to start before the button is pressed, because the line about the height is
  // printed while the font dialog is being set up.
  testing::internal::CaptureStderr();
  choose_font([](DialogScript& s) {
    // Passing over the height leaves the size box empty but does not cost the face, which is still
    // filled in.
    EXPECT_EQ(s["txtSize"].text, "");
    EXPECT_EQ(s["txtFace"].text, "@ＭＳ Ｐ明朝");
    s.press("cmdCancel");
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ShowFont: height passed over"), std::string::npos) << err;
  press("Command3");
  ASSERT_TRUE(app.runtime.ended());
  // The cancelled dialog left the label's size alone, so the save keeps the stored digits.
  EXPECT_EQ(app.get("fontsize"), "1700000000");
}

TEST_F(FontChoice, ASizeOutsideEightToSeventyTwoIsRefused) {
  open();
  choose_font([](DialogScript& s) {
    s.retype("txtSize", "96");
    s.press("cmdOK");
    // A refused size keeps the dialog open with no result, so the script has to cancel it to end
    // the modal run.
    EXPECT_TRUE(s.window().visible);
    s.press("cmdCancel");
  });
  // The first message is the box before the font dialog, the second the refusal.
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[1].find("8 から 72"), std::string::npos) << messages()[1];
}

class BackgroundColour : public DialogTest {
 protected:
  // The button is out of the user's reach; the toolkit presses it.
  void choose_colour(const std::function<void(DialogScript&)>& script) {
    ScriptModals(app.backend, script);
    press("Cmd_backcolor");
    // The script belongs to the caller's call expression, so it must not stay installed after this
    // returns.
    app.backend.on_modal = nullptr;
  }
};

TEST_F(BackgroundColour, StartsOnTheButtonsColourWithTheRunsOwnColoursAndKeepsTheChoice) {
  app.set("backcolor", "8421504");  // grey
  open();
  choose_colour([](DialogScript& s) {
    EXPECT_EQ(s.window().title, "色の設定");
    // 8421504 is 0x808080, so the red part is 0x80, or 128.
    EXPECT_EQ(s["txtRed"].text, "128");
    // The first of the run's own colours is a pale yellow, the last white.
    EXPECT_EQ(s["custom0"].face_color, toolkit::ToPixel(0x0FFFFF));
    EXPECT_EQ(s["custom15"].face_color, toolkit::ToPixel(0xFFFFFF));
    // Pressing the custom colour loads 0x0FFFFF into the edit boxes. With blue taken from 15 to 0
    // it becomes 0x00FFFF, which cmdAdd puts back in slot 0 and cmdOK returns as the choice. The
    // save then writes it as 65535.
    s.press("custom0");
    s.retype("txtBlue", "0");
    s.press("cmdAdd");
    s.press("cmdOK");
  });
  EXPECT_EQ(dialog().Cmd_backcolor.BackColor(), 0x00FFFFu);
  EXPECT_EQ(dialog().Custom_Colors[0], 0x00FFFF);
  // The next dialog of the run offers what this one left.
  choose_colour([](DialogScript& s) {
    EXPECT_EQ(s["custom0"].face_color, toolkit::ToPixel(0x00FFFF));
    s.press("cmdCancel");
  });
  press("Command3");
  EXPECT_EQ(app.get("backcolor"), "65535");
}

TEST_F(BackgroundColour, CancelChangesNeitherTheColourNorTheRunsOwnColours) {
  open();
  // This is a copy, not a reference, so it keeps the colours as they were before the dialog.
  const auto before = dialog().Custom_Colors;
  choose_colour([](DialogScript& s) {
    s.press("basic8");
    // The colour is added before the cancel, so the dialog must work on its own set and hand it
    // over on OK alone.
    s.press("cmdAdd");
    s.press("cmdCancel");
  });
  EXPECT_EQ(dialog().Cmd_backcolor.BackColor(), 0u);
  EXPECT_EQ(dialog().Custom_Colors, before);
}

TEST_F(BackgroundColour, ADialogThatFailsChangesNothingAndTheSettingsDialogGoesOn) {
  open();
  testing::internal::CaptureStderr();
  // The exception has to be caught below the press. If it came out here, choose_colour would skip
  // clearing its callback and the test would end at this line.
  choose_colour([](DialogScript&) { throw std::runtime_error("the colour dialog broke"); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the colour dialog broke"), std::string::npos) << err;
  EXPECT_FALSE(app.runtime.ended());
  EXPECT_EQ(dialog().Cmd_backcolor.BackColor(), 0u);
  type("まだ使える");
  press("Cmd_Add");
  // Two entries come with the list that open() supplies, and the third is the one just added.
  EXPECT_EQ(entries().size(), 3u);
}

}  // namespace
