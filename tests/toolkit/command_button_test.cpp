/*
 * Runs forms with buttons on the headless backend and checks both directions between the toolkit
 * and its widgets. Clicks and keys go in through a control or the window's host and must reach the
 * right Click handler; captions and colours set on the toolkit's objects must show on the widgets.
 * The later tests cover a dialog's Return and Escape keys and a form shown modally over its owner.
 */
#include "toolkit/command_button.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/key_codes.h"
#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {
namespace {

class ButtonForm : public Form {
 public:
  explicit ButtonForm(Runtime& rt) : Form(rt, {.geometry = {0, 0, 6000, 3000}, .Caption = "b"}) {}
  // Has to be declared before the buttons, which take its address as their Container while the
  // form is being built.
  Frame frame{*this, "frame", {.geometry = {120, 120, 5000, 2500}, .Caption = "Colours"}};
  CommandButton plain{
      *this, "plain", {.geometry = {120, 300, 1200, 400}, .Container = &frame, .Caption = "OK"}};
  CommandButton swatch{*this,
                       "swatch",
                       {.geometry = {1500, 300, 600, 400},
                        .Container = &frame,
                        .Style = kButtonGraphical,
                        .BackColor = 0x0000FF}};
};

class CommandButtonTest : public ::testing::Test {
 protected:
  // Looks in the backend's first window, which is the fixture's form. The name must be that of an
  // existing control, because the result is dereferenced at once.
  HeadlessControl& widget(const std::string& name) {
    form.touch();
    return *backend.windows().at(0)->control(name);
  }

  // The order matters: the runtime is built on the backend and the form on the runtime, and they
  // are destroyed in reverse.
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ButtonForm form{runtime};
};

TEST_F(CommandButtonTest, EachClickOfTheUserRunsClickOnce) {
  int clicks = 0;
  form.plain.Click = [&] { ++clicks; };
  widget("plain").click();
  widget("plain").click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form.focused(), &form.plain);
  widget("swatch").click();  // no handler
  EXPECT_EQ(clicks, 2);
}

TEST_F(CommandButtonTest, CaptionsReachTheirWidgets) {
  EXPECT_EQ(widget("plain").caption, "OK");
  EXPECT_EQ(widget("frame").caption, "Colours");
  form.plain.Caption("了解");
  form.frame.Caption("色");
  EXPECT_EQ(widget("plain").caption, "了解");
  EXPECT_EQ(widget("frame").caption, "色");
}

struct FaceCase {
  int style;
  Color back;
  // The colour the widget shows as a pixel, or nullopt where the theme draws the face. Color keeps
  // red in its low byte and a pixel keeps it in the high one, so 0x0000FF is expected as 0xFF0000.
  std::optional<std::uint32_t> face;
};

class ButtonFaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ButtonFaceTest, OnlyAGraphicalButtonShowsItsBackColor) {
  const FaceCase& c = GetParam();
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  Form form{runtime, {}};
  // Starts green and is then given another colour, so a face left over from the button's
  // construction cannot pass for the new one.
  CommandButton button{form, "button", {.Style = c.style, .BackColor = 0x00FF00}};
  button.BackColor(c.back);
  EXPECT_EQ(backend.windows().at(0)->control("button")->face_color, c.face);
}

// Colours with the top bit set name a system colour by its index: 0x80000005 is number 5, and its
// face is whatever ClassicSystemColor(5) gives.
INSTANTIATE_TEST_SUITE_P(Faces, ButtonFaceTest,
                         ::testing::Values(FaceCase{kButtonStandard, 0x0000FF, std::nullopt},
                                           FaceCase{kButtonGraphical, 0x0000FF, 0xFF0000u},
                                           // The theme's own face stays the theme's.
                                           FaceCase{kButtonGraphical, 0x8000000F, std::nullopt},
                                           FaceCase{kButtonGraphical, 0x80000005,
                                                    ToPixel(*ClassicSystemColor(5))}));

TEST_F(CommandButtonTest, AGraphicalButtonStartsWithItsDesignedFace) {
  EXPECT_EQ(widget("swatch").face_color, 0xFF0000u);
  EXPECT_EQ(widget("plain").face_color, std::nullopt);
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// A dialog's keys: Return presses the focused button or the default one,
// Escape the cancel one.
class KeyForm : public Form {
 public:
  explicit KeyForm(Runtime& rt) : Form(rt, {.geometry = {0, 0, 6000, 3000}, .Caption = "k"}) {
    // Each handler copies the pointer b, which changes with every pass of the loop, and notes its
    // button's name. The list therefore shows which buttons were pressed, in what order and how
    // often.
    for (CommandButton* b : {&ok, &cancel, &other})
      b->Click = [this, b] { pressed.push_back(b->Name()); };
  }
  TextBox box{*this, "box", {.geometry = {120, 120, 3000, 300}, .TabIndex = 0}};
  Frame frame{*this, "frame", {.geometry = {120, 500, 5000, 2000}}};
  CommandButton ok{*this,
                   "ok",
                   {.geometry = {120, 300, 1200, 400},
                    .Container = &frame,
                    .TabIndex = 1,
                    .Caption = "OK",
                    .Default = true}};
  CommandButton cancel{
      *this,
      "cancel",
      {.geometry = {1500, 300, 1200, 400}, .TabIndex = 2, .Caption = "キャンセル", .Cancel = true}};
  // Neither default nor cancel, so Return reaches it only while it has the focus.
  CommandButton other{*this, "other", {.geometry = {3000, 300, 1200, 400}, .TabIndex = 3}};
  std::vector<std::string> pressed;
};

TEST(DialogKeys, ReturnAndEscapePressTheRightButtonOnce) {
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  KeyForm form{runtime};
  form.Show();
  HeadlessWindow& w = *backend.windows().at(0);
  w.host.key_down(kKeyReturn, 0);  // the text box has the focus
  w.host.key_down(kKeyEscape, 0);
  form.other.SetFocus();
  // The focused button goes before the default one, so this adds "other" and not a second "ok".
  w.host.key_down(kKeyReturn, 0);
  EXPECT_EQ(form.pressed, (std::vector<std::string>{"ok", "cancel", "other"}));
  // A default button in a disabled frame is out of use.
  form.pressed.clear();
  // The focus must leave "other" first. That button lies outside the frame, so Return would still
  // press it and the list would not stay empty.
  form.box.SetFocus();
  form.frame.Enabled(false);
  w.host.key_down(kKeyReturn, 0);
  EXPECT_TRUE(form.pressed.empty());
}

TEST(ModalForm, StandsOverItsOwnerTakesTheProgramsInputAndLetsGo) {
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  Form owner{runtime, {.Caption = "owner"}};
  KeyForm dialog{runtime};
  owner.Show();
  // Shows that the dialog really opened; without it, the checks inside on_modal could be left out
  // unnoticed.
  bool seen = false;
  backend.on_modal = [&](HeadlessWindow& w) {
    seen = true;
    EXPECT_EQ(w.owner, owner.native_window());
    EXPECT_TRUE(w.modal);
    // Replaces the handler that KeyForm installed. Escape presses the cancel button, whose Click
    // now hides the dialog and so ends the modal showing.
    dialog.cancel.Click = [&] { dialog.Hide(); };
    w.host.key_down(kKeyEscape, 0);
  };
  dialog.ShowModal(&owner);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(dialog.Visible());
  // The hidden dialog's window still exists and is found by its caption, but it must have given up
  // both its owner and its modal state.
  HeadlessWindow& w = *backend.window_titled("k");
  EXPECT_EQ(w.owner, nullptr);
  EXPECT_FALSE(w.modal);
}

}  // namespace
}  // namespace toolkit
