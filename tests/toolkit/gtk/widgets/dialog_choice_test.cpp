#include "toolkit/gtk/shown_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"

namespace {

using gtk_test::ChoiceDialog;
using gtk_test::SampleDialog;
using gtk_test::ShownDialog;
using toolkit::WidgetControl;

// The choice dialog shown on its own at 96 dpi, worked through the X server.
class DialogChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_ = std::make_unique<ShownDialog>(96);
    shown_->show(choice());
  }
  void TearDown() override { shown_.reset(); }

  ChoiceDialog& choice() { return shown_->choice(); }
  e2e::XInput& input() { return shown_->input(); }
  bool pump_until(const std::function<bool()>& done) { return shown_->pump_until(done); }

  GtkWidget* gtk_focus() { return gtk_window_get_focus(GTK_WINDOW(shown_->window(choice()))); }
  bool focused(WidgetControl& c) {
    return choice().focused() == &c && gtk_focus() == shown_->focus_widget(c) &&
           gtk_widget_has_focus(shown_->focus_widget(c));
  }
  bool gtk_checked(const WidgetControl& c) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(shown_->widget(c)));
  }
  GtkComboBox* combo() { return GTK_COMBO_BOX(shown_->widget(choice().size)); }
  bool popup_shown() { return shown_->list_open(choice().size); }
  // Opens the drop-down list with a click and waits until it is on the screen.
  ::testing::AssertionResult open_list() {
    shown_->click(choice().size);
    if (pump_until([&] { return popup_shown() && shown_->list_entry(choice().size, 0); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the drop-down list did not open";
  }
  void click_item(int index) { shown_->click(shown_->list_entry(choice().size, index)); }
  // Waits until the dialog has the keyboard again and has handled all input
  // sent before now: a click on the preview button goes last.
  ::testing::AssertionResult after_what_came_before() {
    const int before = choice().preview_clicks;
    shown_->click(choice().preview);
    if (pump_until([&] { return choice().preview_clicks == before + 1; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the click on the preview button never came";
  }

  std::unique_ptr<ShownDialog> shown_;
};

TEST_F(DialogChoiceTest, ACheckBoxTicksByTheFormOnceAClickAndCodesValueStaysUnechoed) {
  ChoiceDialog& d = choice();
  toolkit::CheckBox& box = d.underline;
  struct Step {
    const char* what;
    std::function<void()> act;
    int value;
    int clicks;
  };
  const Step steps[] = {
      {"a click", [&] { shown_->click(box); }, toolkit::kChecked, 1},
      {"another click", [&] { shown_->click(box); }, toolkit::kUnchecked, 2},
      {"Space", [&] { input().key("space"); }, toolkit::kChecked, 3},
      {"Value from code", [&] { box.Value(toolkit::kUnchecked); }, toolkit::kUnchecked, 4},
      {"Value from code, unchanged", [&] { box.Value(toolkit::kUnchecked); }, toolkit::kUnchecked,
       4},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_TRUE(pump_until([&] { return d.underline_clicks == s.clicks; }))
        << s.what << ": " << d.underline_clicks << " clicks";
    shown_->settle();
    EXPECT_EQ(box.Value(), s.value) << s.what;
    EXPECT_EQ(d.underline_clicks, s.clicks) << s.what;
    EXPECT_EQ(gtk_checked(box), s.value == toolkit::kChecked) << s.what;
  }
  // A box ticked at the start shows so; clearing it from code runs its Click once.
  EXPECT_TRUE(gtk_checked(d.strikeout));
  d.strikeout.Value(toolkit::kUnchecked);
  shown_->settle();
  EXPECT_FALSE(gtk_checked(d.strikeout));
  EXPECT_EQ(d.strikeout_clicks, 1);
  EXPECT_EQ(d.strikeout.Value(), toolkit::kUnchecked);
}

TEST_F(DialogChoiceTest, ADropDownListTakesTheUsersChoiceAndShowsTheFormsOwn) {
  ChoiceDialog& d = choice();
  EXPECT_EQ(gtk_combo_box_get_active(combo()), -1);
  ASSERT_TRUE(open_list());
  click_item(3);
  ASSERT_TRUE(pump_until([&] { return d.size.ListIndex() == 3; })) << d.size.ListIndex();
  EXPECT_TRUE(pump_until([&] { return !popup_shown() && focused(d.size); }));
  shown_->settle();
  EXPECT_EQ(d.size_clicks, 1);
  EXPECT_EQ(d.size.Text(), "12");
  EXPECT_EQ(gtk_combo_box_get_active(combo()), 3);

  // The arrow keys on the closed list step through it.
  input().key("Down");
  ASSERT_TRUE(pump_until([&] { return d.size.ListIndex() == 4; })) << d.size.ListIndex();
  EXPECT_EQ(d.size_clicks, 2);

  // From code: shown, and its Click runs once, not again for GTK's change.
  d.size.ListIndex(6);
  shown_->settle();
  EXPECT_EQ(gtk_combo_box_get_active(combo()), 6);
  EXPECT_EQ(d.size_clicks, 3);
  d.size.ListIndex(-1);
  shown_->settle();
  EXPECT_EQ(gtk_combo_box_get_active(combo()), -1);
  EXPECT_EQ(d.size_clicks, 4);

  // Entries added later are offered too; a cleared list shows nothing.
  d.size.AddItem("72");
  ASSERT_TRUE(open_list());
  click_item(static_cast<int>(ChoiceDialog::Sizes().size()));
  ASSERT_TRUE(pump_until([&] { return d.size.Text() == "72"; })) << d.size.Text();
  d.size.Clear();
  shown_->settle();
  EXPECT_EQ(gtk_combo_box_get_active(combo()), -1);
  EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_combo_box_get_model(combo()), nullptr), 0);
}

// Return presses the focused button, else the default one; Escape the cancel
// one. No widget takes the keys for itself: a focused button is pressed once,
// a focused check box is not ticked, and the text box does not act.
TEST_F(DialogChoiceTest, ReturnAndEscapePressTheDialogsButtons) {
  ChoiceDialog& d = choice();
  struct Presses {
    int ok, cancel, preview;
    bool operator==(const Presses&) const = default;
  };
  auto presses = [&] { return Presses{d.ok_clicks, d.cancel_clicks, d.preview_clicks}; };
  struct Case {
    WidgetControl* focus;
    const char* key;
    Presses pressed;  // Escape follows a key that leaves the dialog open
  };
  const Case cases[] = {
      {&d.underline, "Return", {1, 0, 0}}, {&d.size, "Return", {1, 0, 0}},
      {&d.sample, "KP_Enter", {1, 0, 0}},  {&d.preview, "Return", {0, 1, 1}},
      {&d.cancel, "Return", {0, 1, 0}},    {&d.underline, "Escape", {0, 1, 0}},
      {&d.preview, "Escape", {0, 1, 0}},
  };
  for (const Case& c : cases) {
    const std::string what = c.focus->Name() + " " + c.key;
    if (!d.Visible()) shown_->show(d);
    c.focus->SetFocus();
    ASSERT_TRUE(pump_until([&] { return focused(*c.focus); })) << what;
    const Presses before = presses();
    input().key(c.key);
    ASSERT_TRUE(pump_until([&] { return presses() != before; })) << what;
    // Escape goes after whatever the first key set going (a button's own
    // press on the key's release, say).
    if (d.Visible()) {
      input().key("Escape");
      ASSERT_TRUE(pump_until([&] { return !d.Visible(); })) << what;
    }
    shown_->settle();
    const Presses now = presses();
    EXPECT_EQ(
        (Presses{now.ok - before.ok, now.cancel - before.cancel, now.preview - before.preview}),
        c.pressed)
        << what << ": ok " << now.ok - before.ok << ", cancel " << now.cancel - before.cancel
        << ", preview " << now.preview - before.preview;
    EXPECT_EQ(d.underline.Value(), toolkit::kUnchecked) << what;
    EXPECT_EQ(d.underline_clicks, 0) << what;
    EXPECT_EQ(d.sample.Text(), "") << what;
  }
}

// While an input method composes in the text box, Return and Escape are
// its own: Return commits, Escape drops what it composed.
TEST_F(DialogChoiceTest, ReturnAndEscapeWhileAnInputMethodComposesAreItsOwn) {
  ChoiceDialog& d = choice();
  GtkWidget* entry = shown_->widget(d.sample);
  g_object_set(entry, "im-module", "gtk-im-context-simple", nullptr);
  shown_->click(d.sample);
  ASSERT_TRUE(pump_until([&] { return focused(d.sample); }));
  // Control-Shift-U, then a code point in hexadecimal.
  auto compose = [&](std::vector<const char*> digits) {
    input().key_down("Control_L");
    input().key_down("Shift_L");
    input().key("u");
    input().key_up("Shift_L");
    input().key_up("Control_L");
    for (const char* key : digits) input().key(key);
  };
  compose({"6", "5", "e", "5"});
  input().key("Return");
  ASSERT_TRUE(pump_until([&] { return d.sample.Text() == "日"; })) << d.sample.Text();
  compose({"6", "7", "2", "c"});
  input().key("Escape");
  input().key("a");
  ASSERT_TRUE(pump_until([&] { return d.sample.Text() == "日a"; })) << d.sample.Text();
  EXPECT_EQ(d.ok_clicks, 0);
  EXPECT_EQ(d.cancel_clicks, 0);
  EXPECT_TRUE(d.Visible());
  // Nothing composing: the dialog's again.
  input().key("Return");
  EXPECT_TRUE(pump_until([&] { return d.ok_clicks == 1; }));
}

// Inside the open drop-down list, Return and Escape are the list's: Escape
// closes it, Return chooses the marked entry; neither presses a button.
TEST_F(DialogChoiceTest, ReturnAndEscapeInAnOpenDropDownListAreTheLists) {
  ChoiceDialog& d = choice();
  d.size.ListIndex(2);
  const int clicks = d.size_clicks;
  ASSERT_TRUE(open_list());
  input().key("Escape");
  ASSERT_TRUE(pump_until([&] { return !popup_shown(); }));
  EXPECT_TRUE(focused(d.size));
  ASSERT_TRUE(open_list());
  input().key("Down");
  input().key("Return");
  ASSERT_TRUE(pump_until([&] { return !popup_shown(); }));
  ASSERT_TRUE(pump_until([&] { return d.size.ListIndex() == 3; })) << d.size.ListIndex();
  EXPECT_EQ(d.size_clicks, clicks + 1);
  shown_->settle();
  EXPECT_TRUE(d.Visible());
  EXPECT_EQ(d.ok_clicks, 0);
  EXPECT_EQ(d.cancel_clicks, 0);
  // Closed again, Return is the dialog's.
  input().key("Return");
  EXPECT_TRUE(pump_until([&] { return d.ok_clicks == 1; }));
}

TEST_F(DialogChoiceTest, DisabledControlsTakeNoInputAndTabSkipsThem) {
  ChoiceDialog& d = choice();
  for (WidgetControl* c :
       {static_cast<WidgetControl*>(&d.locked), static_cast<WidgetControl*>(&d.apply)})
    EXPECT_FALSE(gtk_widget_is_sensitive(shown_->widget(*c))) << c->Name();
  shown_->click(d.locked);
  shown_->click(d.apply);
  ASSERT_TRUE(after_what_came_before());
  EXPECT_EQ(d.locked.Value(), toolkit::kUnchecked);
  EXPECT_EQ(d.locked_clicks, 0);
  EXPECT_EQ(d.apply_clicks, 0);

  auto tab_order = [&](const std::vector<WidgetControl*>& order) {
    d.underline.SetFocus();
    for (std::size_t i = 1; i <= order.size(); ++i) {
      WidgetControl* next = order[i % order.size()];
      input().key("Tab");
      EXPECT_TRUE(pump_until([&] { return focused(*next); })) << "Tab to " << next->Name();
    }
  };
  tab_order({&d.underline, &d.strikeout, &d.size, &d.sample, &d.preview, &d.ok, &d.cancel});

  d.locked.Enabled(true);
  d.apply.Enabled(true);
  shown_->click(d.locked);
  shown_->click(d.apply);
  ASSERT_TRUE(after_what_came_before());
  EXPECT_EQ(d.locked.Value(), toolkit::kChecked);
  EXPECT_EQ(d.locked_clicks, 1);
  EXPECT_EQ(d.apply_clicks, 1);
  tab_order({&d.underline, &d.strikeout, &d.size, &d.sample, &d.locked, &d.apply, &d.preview, &d.ok,
             &d.cancel});
}

// What a drag draws on a picture in a dialog reaches the screen while the
// drag goes on, through GTK, under the widgets.
TEST_F(DialogChoiceTest, APictureShowsWhatADragDrawsAtOnce) {
  ChoiceDialog& d = choice();
  const toolkit::PixelRect pic = d.spectrum.pixel_rect();
  const e2e::Rect client = shown_->client(d);
  auto inked = [&](int x, int y) {
    const e2e::RgbImage shot =
        shown_->observer().screenshot({client.x + pic.x + x, client.y + pic.y + y, 1, 1});
    const e2e::Rgb at = shot.at(0, 0);
    return at.r == 0x00 && at.g == 0x30 && at.b == 0xC0;
  };
  input().move(client.x + pic.x + 10, client.y + pic.y + 20);
  input().button_down(1);
  for (const auto& [x, y] : {std::pair{30, 40}, {90, 70}, {150, 100}}) {
    input().move(client.x + pic.x + x, client.y + pic.y + y);
    EXPECT_TRUE(pump_until([&] { return inked(x, y); })) << x << "," << y;
  }
  input().button_up(1);
  // Pressed and let go on the picture: a click on it.
  EXPECT_TRUE(pump_until([&] { return d.spectrum_clicks == 1; }));
  EXPECT_EQ(d.downs.size(), 1u);
  EXPECT_FALSE(inked(60, 120)) << "nowhere else";
  // The widgets over the drawing area are still drawn.
  const toolkit::PixelRect ok = SampleDialog::window_rect(d.ok);
  const e2e::RgbImage shot =
      shown_->observer().screenshot({client.x + ok.x, client.y + ok.y, ok.width, ok.height});
  const e2e::Rgb face = shot.at(ok.width / 2, 2);
  EXPECT_GT(shot.count_unlike(face), 0u) << "the OK button has its caption";
}

}  // namespace
