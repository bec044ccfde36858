/*
 * Checks where the keyboard focus lands on forms run over the headless backend. The tests change a
 * form through its own calls, such as Show, SetFocus and Visible, or send input through the
 * backend's window, and then compare the focus with the control they expect. DialogForm has
 * widgets and a tab order; DisplayForm is borderless, has no widgets, and records the keys its
 * handlers receive instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/scroll_bar.h"
#include "toolkit/controls/text_box.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/key_codes.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

// Controls declared out of their focus order; the first in it starts hidden.
class DialogForm : public Form {
 public:
  explicit DialogForm(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 7000, 6000}, .Caption = "dialog"}) {}
  CommandButton cancel{*this, "cancel", {.geometry = {3000, 5000, 1200, 400}, .TabIndex = 4}};
  TextBox name{*this, "name", {.geometry = {120, 120, 3000, 300}, .TabIndex = 1}};
  Label caption{*this, "caption", {.geometry = {120, 500, 3000, 300}, .Caption = "Words"}};
  Frame frame{*this, "frame", {.geometry = {120, 900, 6000, 3500}, .Caption = "List"}};
  ListBox list{
      *this, "list", {.geometry = {120, 300, 3000, 2000}, .Container = &frame, .TabIndex = 2}};
  HScrollBar bar{
      *this, "bar", {.geometry = {120, 2500, 3000, 255}, .Container = &frame, .TabIndex = 3}};
  CommandButton ok{
      *this, "ok", {.geometry = {120, 5000, 1200, 400}, .Visible = false, .TabIndex = 0}};
  CommandButton help{*this, "help", {.geometry = {4500, 5000, 1200, 400}, .TabIndex = 5}};
  CommandButton untabbed{*this, "untabbed", {.geometry = {6000, 5000, 600, 400}}};
};

class FocusTest : public ::testing::Test {
 protected:
  // Calls touch() before at(0), because the window must exist by then and the first test reads it
  // before any Show(). at(0) throws if there is no window.
  HeadlessWindow& window() {
    form.touch();
    return *backend.windows().at(0);
  }
  std::string focused() {
    HeadlessControl* f = window().focused;
    return f ? f->design.name : "";
  }
  // Where Tab (or Shift+Tab) takes the focus, `n` times.
  std::vector<std::string> tabs(int n, bool forward = true) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      window().host.key_down(kKeyTab, forward ? 0 : kShiftMask);
      seen.push_back(focused());
    }
    return seen;
  }
  using Names = std::vector<std::string>;

  // Built in this order and destroyed in reverse, so the backend and runtime outlive the form that
  // uses them.
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  DialogForm form{runtime};
};

TEST_F(FocusTest, ShowFocusesTheVisibleControlFirstInTheFocusOrder) {
  EXPECT_EQ(focused(), "");
  form.Show();
  EXPECT_EQ(focused(), "name");
  EXPECT_EQ(form.focused(), &form.name);
}

TEST_F(FocusTest, ShowKeepsAFocusGivenBefore) {
  form.help.SetFocus();
  form.Show();
  EXPECT_EQ(focused(), "help");
}

TEST_F(FocusTest, TabGoesThroughTheVisibleStopsInOrderAndWraps) {
  form.Show();
  // Forward from name (1): list 2, bar 3, cancel 4, help 5, then past the hidden ok (0) back to
  // name. untabbed sets no TabIndex and turns up in neither direction.
  EXPECT_EQ(tabs(5), (Names{"list", "bar", "cancel", "help", "name"}));
  EXPECT_EQ(tabs(5, false), (Names{"help", "cancel", "bar", "list", "name"}));
}

TEST_F(FocusTest, TabSkipsHiddenControlsAndWhatAHiddenFrameHolds) {
  form.Show();
  form.frame.Visible(false);
  form.cancel.Visible(false);
  EXPECT_EQ(tabs(2), (Names{"help", "name"}));
  form.frame.Visible(true);
  form.ok.Visible(true);
  // The focus starts from name again. cancel is still hidden, so help follows bar, and the wrap
  // now stops at ok, whose index 0 comes before name.
  EXPECT_EQ(tabs(4), (Names{"list", "bar", "help", "ok"}));
}

// A focused control that is no stop any more: Tab goes on from its place.
TEST_F(FocusTest, TabFromAControlThatWentHiddenGoesOnFromItsPlace) {
  form.Show();
  form.bar.SetFocus();
  form.frame.Visible(false);
  EXPECT_EQ(tabs(1), (Names{"cancel"}));
  form.frame.Visible(true);
  form.bar.SetFocus();
  form.frame.Visible(false);
  // Backward from bar (3) comes list (2), which sits in the same hidden frame, so the focus goes
  // on to name (1).
  EXPECT_EQ(tabs(1, false), (Names{"name"}));
}

TEST_F(FocusTest, ADisabledFrameKeepsTheFocusFromWhatItHolds) {
  form.Show();
  form.frame.Enabled(false);
  form.name.SetFocus();
  EXPECT_EQ(tabs(2), (Names{"cancel", "help"}));
  form.frame.Enabled(true);
  // The last Tab left the focus on help, so it is put back on name, from where list is next only
  // if it is a stop again.
  form.name.SetFocus();
  EXPECT_EQ(tabs(1), (Names{"list"}));
}

TEST_F(FocusTest, TheUsersClickMovesTheFocusTabGoesOnFromThere) {
  form.Show();
  // Moves the focus from the widget's side, so the form has to learn of it; otherwise Tab would go
  // on from name to list.
  window().control("bar")->focus();
  EXPECT_EQ(form.focused(), &form.bar);
  EXPECT_EQ(tabs(1), (Names{"cancel"}));
}

// The display: no widgets, no tab stops.
class DisplayForm : public Form {
 public:
  explicit DisplayForm(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 3000, 3000}, .style = WindowStyle::Borderless}) {
    box.KeyDown = [this](int key, int shift) {
      keys.push_back("box " + std::to_string(key) + "/" + std::to_string(shift));
    };
  }
  ListBox words{*this, "words"};
  Label label{*this, "label", {.geometry = {0, 0, 600, 300}, .Caption = "x"}};
  PictureBox box{*this, "box", {.geometry = {150, 150, 300, 300}}};
  std::vector<std::string> keys;

 protected:
  void Form_KeyDown(int key, int shift) override {
    keys.push_back("form " + std::to_string(key) + "/" + std::to_string(shift));
  }
};

TEST(BorderlessFocus, TabIsAnOrdinaryKeyWithoutTabStops) {
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  DisplayForm form{runtime};
  form.Show();
  HeadlessWindow& w = *backend.windows().at(0);
  EXPECT_TRUE(w.controls.empty());
  backend.post_key(w, kKeyTab);
  backend.post_key(w, kKeyTab, kShiftMask);
  // Lets the form handle the first two keys before box takes the focus, so that only the third is
  // recorded by box.
  backend.advance(0);
  form.box.SetFocus();
  backend.post_key(w, kKeyTab);
  backend.advance(0);
  EXPECT_EQ(form.keys, (std::vector<std::string>{"form 9/0", "form 9/1", "box 9/0"}));
}

}  // namespace
}  // namespace toolkit
