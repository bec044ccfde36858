/*
 * Checks the rule between a native control and its form: what the user does is reported through
 * ControlEvents, but what the widget shows changes only when the form calls a setter, and setters
 * report nothing back. The fixture makes a bare window and finds each GTK widget by name, so that
 * a test can act on the widget as GTK would and compare it with the recorded events. After the
 * backend's quit() the user's actions are neither reported nor kept.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/gtk/gtk_test_support.h"
#include "toolkit/gtk/shown_dialog.h"

// After gtest: X.h defines None and Bool as macros.
#include <gdk/gdkx.h>

namespace {

using gtk_test::FindNamed;
using gtk_test::RecordingHost;
using toolkit::ControlKind;
using toolkit::NativeControl;

// What a widget tells its control.
struct RecordingEvents : toolkit::ControlEvents {
  void clicked() override { ++clicks; }
  void chosen(int index) override { choices.push_back(index); }
  int clicks = 0;
  std::vector<int> choices;
};

// A control's widget on its own in a dialog window, worked as GTK works it
// for the user, without a form: what it reports, and what it shows.
class ControlPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = gtk_test::NewBackend();
    window_ = backend_->create_window(host_, toolkit::WindowStyle::FixedDialog);
    window_->set_geometry({40, 40, 200, 120});
  }

  // Every control gets the same rectangle, so several in one window lie on top of one another; the
  // tests here work on the widgets directly, not by position.
  std::unique_ptr<NativeControl> make(ControlKind kind, const std::string& name) {
    auto control = window_->create_control({kind, name, ""}, nullptr, events_);
    control->set_rect({10, 10, 120, 24});
    control->set_visible(true);
    return control;
  }
  // Goes from the X handle to the widget that GDK keeps as user data, then searches by name. Null
  // if no widget has it.
  GtkWidget* find(const std::string& name) {
    GdkWindow* w = gdk_x11_window_lookup_for_display(gdk_display_get_default(), window_->handle());
    gpointer widget = nullptr;
    gdk_window_get_user_data(w, &widget);
    return FindNamed(static_cast<GtkWidget*>(widget), name);
  }

  // The host and the events are declared first so that they outlive the window and backend.
  // Controls are locals of a test and go before all of these.
  RecordingHost host_;
  RecordingEvents events_;
  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<toolkit::NativeWindow> window_;
};

TEST_F(ControlPeerTest, ACheckBoxReportsAClickAndShowsOnlyWhatItIsTold) {
  auto box = make(ControlKind::CheckBox, "chk");
  GtkToggleButton* check = GTK_TOGGLE_BUTTON(find("chk"));
  box->set_checked(true);
  EXPECT_TRUE(gtk_toggle_button_get_active(check));
  EXPECT_EQ(events_.clicks, 0) << "no echo";

  // GTK itself unticks the box on this click; the tick must be back afterwards, since the form has
  // not yet called set_checked(false).
  gtk_button_clicked(GTK_BUTTON(check));
  EXPECT_EQ(events_.clicks, 1);
  EXPECT_TRUE(gtk_toggle_button_get_active(check)) << "ticked until the form says otherwise";
  box->set_checked(false);
  EXPECT_FALSE(gtk_toggle_button_get_active(check));

  backend_->quit();
  gtk_button_clicked(GTK_BUTTON(check));
  EXPECT_EQ(events_.clicks, 1);
  EXPECT_FALSE(gtk_toggle_button_get_active(check)) << "a click nobody heard of changes nothing";
}

TEST_F(ControlPeerTest, ADropDownListReportsAChoiceAndShowsOnlyWhatItIsTold) {
  auto list = make(ControlKind::ComboBox, "cbo");
  GtkComboBox* combo = GTK_COMBO_BOX(find("cbo"));
  list->reset_items({"a", "b", "c"});
  list->set_list_state(1, {});
  EXPECT_EQ(gtk_combo_box_get_active(combo), 1);
  // The entries become z, a, b, c, d. Index 1 now means "a", where GTK left alone would follow "b"
  // to index 2.
  list->insert_item(3, "d");
  list->insert_item(0, "z");
  EXPECT_EQ(gtk_combo_box_get_active(combo), 1) << "the form's index, until it says another";
  // Index 2 is "b"; with it removed, the same index shows "c", where GTK left alone would have no
  // active entry.
  list->set_list_state(2, {});
  list->remove_item(2);
  EXPECT_EQ(gtk_combo_box_get_active(combo), 2);
  list->set_list_state(7, {});
  EXPECT_EQ(gtk_combo_box_get_active(combo), -1) << "no such entry: none";
  list->set_list_state(0, {});
  EXPECT_TRUE(events_.choices.empty()) << "no echo";

  // A choice of the user's, as GTK makes it.
  gtk_combo_box_set_active(combo, 3);
  // Reported once, as the index of "d" in z, a, c, d; putting the old entry back must not count as
  // another choice.
  EXPECT_EQ(events_.choices, std::vector<int>{3});
  EXPECT_EQ(gtk_combo_box_get_active(combo), 0) << "the form's entry until it takes the choice";
  list->set_list_state(3, {});
  EXPECT_EQ(gtk_combo_box_get_active(combo), 3);

  backend_->quit();
  // After quit() the choice is not recorded and the widget returns to the form's last index, 3.
  gtk_combo_box_set_active(combo, 1);
  EXPECT_EQ(events_.choices, std::vector<int>{3});
  EXPECT_EQ(gtk_combo_box_get_active(combo), 3);
}

// A disabled widget of any kind is insensitive, and takes not even the focus
// that the form gives it.
TEST_F(ControlPeerTest, EveryKindCanBeDisabled) {
  const ControlKind kinds[] = {
      ControlKind::Frame,    ControlKind::CommandButton, ControlKind::OptionButton,
      ControlKind::CheckBox, ControlKind::HScrollBar,    ControlKind::Label,
      ControlKind::TextBox,  ControlKind::ListBox,       ControlKind::ComboBox};
  std::vector<std::unique_ptr<NativeControl>> controls;
  for (ControlKind kind : kinds) {
    const std::string name = "c" + std::to_string(static_cast<int>(kind));
    controls.push_back(make(kind, name));
    GtkWidget* widget = find(name);
    // Stops the test here, as the calls below need a widget.
    ASSERT_NE(widget, nullptr) << name;
    controls.back()->set_enabled(false);
    EXPECT_FALSE(gtk_widget_is_sensitive(widget)) << name;
    controls.back()->grab_focus();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(widget)));
    // The focus may sit on a child, such as the tree view in a list's scrolled window, so
    // descendants count too. No focus at all, or focus on an earlier control that was enabled
    // again, is fine.
    EXPECT_FALSE(focus && (focus == widget || gtk_widget_is_ancestor(focus, widget))) << name;
    controls.back()->set_enabled(true);
    EXPECT_TRUE(gtk_widget_is_sensitive(widget)) << name;
  }
}

}  // namespace
