/*
 * Sends real mouse and key events through the X server to a sample dialog and checks that the
 * form's controls and GTK's widgets end up agreeing. Input arrives some time after it is sent, so
 * a test sends it, pumps the loop until the expected value appears, and often calls settle()
 * before it checks that nothing more happened. The fixture's helpers read the same state from both
 * sides, such as form_selected() and gtk_selected() for the list. The dialog is made anew for each
 * test, so counts of clicks and changes start afresh.
 */
#include "toolkit/gtk/shown_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness/x_input.h"

namespace {

using gtk_test::SampleDialog;
using gtk_test::ShownDialog;
using toolkit::PixelRect;
using toolkit::WidgetControl;

// A person's input through the X server to the dialog at 96 dpi, and what
// the form makes of it.
class DialogInputTest : public ::testing::Test {
 protected:
  void SetUp() override { shown_ = std::make_unique<ShownDialog>(96); }
  void TearDown() override { shown_.reset(); }

  SampleDialog& dialog() { return shown_->dialog(); }
  e2e::XInput& input() { return shown_->input(); }
  bool pump_until(const std::function<bool()>& done) { return shown_->pump_until(done); }

  GtkWidget* gtk_focus() { return gtk_window_get_focus(GTK_WINDOW(shown_->window())); }
  // Asks GTK's button, not the form's Value(), so that a test can see the two disagree.
  bool checked(const WidgetControl& option) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(shown_->widget(option)));
  }
  GtkTreeView* view() { return GTK_TREE_VIEW(shown_->focus_widget(dialog().words)); }

  // The list's rows as GTK shows them selected, and its focus mark.
  std::vector<long> gtk_selected() {
    std::vector<long> rows;
    // The caller owns both the list and the paths in it, so both are freed below once the row
    // numbers are copied out.
    GList* paths =
        gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(view()), nullptr);
    for (GList* p = paths; p; p = p->next)
      rows.push_back(gtk_tree_path_get_indices(static_cast<GtkTreePath*>(p->data))[0]);
    g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    return rows;
  }
  long gtk_cursor() {
    GtkTreePath* path = nullptr;
    gtk_tree_view_get_cursor(view(), &path, nullptr);
    // GTK gives no path when no row has the mark; -1 is also what the form's ListIndex() says
    // then.
    if (!path) return -1;
    const long row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return row;
  }
  std::vector<long> form_selected() {
    std::vector<long> rows;
    for (long i = 0; i < dialog().words.ListCount(); ++i)
      if (dialog().words.Selected(i)) rows.push_back(i);
    return rows;
  }
  // The middle of a row, in the client area.
  std::pair<int, int> row_centre(int row) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    GdkRectangle area;
    // This area is in the coordinates of the window that holds the rows. It takes two steps to
    // reach the client area: first to the tree view's own coordinates, then by the view's place in
    // the dialog.
    gtk_tree_view_get_background_area(view(), path, nullptr, &area);
    gtk_tree_path_free(path);
    int x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(view(), area.x + area.width / 2,
                                                      area.y + area.height / 2, &x, &y);
    const PixelRect at = shown_->in_window(GTK_WIDGET(view()));
    return {at.x + x, at.y + y};
  }
  void fill_list(int n) {
    for (int i = 0; i < n; ++i) dialog().words.AddItem("言葉 " + std::to_string(100 + i));
    // Entries added from code reach GTK's list when events run, so this must come before a row is
    // measured or clicked.
    dialog().runtime().DoEvents();
    shown_->settle();
  }

  std::unique_ptr<ShownDialog> shown_;
};

TEST_F(DialogInputTest, AClickOnAButtonRunsItsClick) {
  shown_->click(dialog().add);
  ASSERT_TRUE(pump_until([&] { return dialog().add_clicks == 1; }));
  shown_->click(dialog().ok);
  ASSERT_TRUE(pump_until([&] { return dialog().ok_clicks == 1; }));
  // Checked again after the second click was handled, so a late repeat of the first one would
  // show.
  EXPECT_EQ(dialog().add_clicks, 1);
  // The form and GTK each keep a focus of their own, and a click has to move both.
  EXPECT_EQ(dialog().focused(), &dialog().ok);
  EXPECT_EQ(gtk_focus(), shown_->widget(dialog().ok));
}

TEST_F(DialogInputTest, OptionsFollowTheUsersChoiceAndCodesChoiceStaysUnechoed) {
  SampleDialog& d = dialog();
  // The form's own group starts with no choice at all.
  EXPECT_FALSE(checked(d.goo));
  EXPECT_FALSE(checked(d.from_start));
  EXPECT_TRUE(checked(d.telop));

  shown_->click(d.psyche);
  ASSERT_TRUE(pump_until([&] { return d.psyche.Value(); }));
  EXPECT_FALSE(d.telop.Value());
  EXPECT_EQ(d.psyche_clicks, 1);
  EXPECT_TRUE(checked(d.psyche));
  EXPECT_FALSE(checked(d.telop));

  shown_->click(d.goo);
  ASSERT_TRUE(pump_until([&] { return d.goo.Value(); }));
  EXPECT_EQ(d.goo_clicks, 1);
  // goo belongs to another group than telop and psyche, so choosing it must not clear psyche.
  EXPECT_TRUE(d.psyche.Value()) << "another container's group is apart";

  // Setting telop from code runs its Click once and clears psyche without a Click. Clearing goo
  // runs none, so its count stays at the user's one.
  d.telop.Value(true);
  d.goo.Value(false);
  // There is no later event to wait for here; this gives an echo from GTK time to arrive and spoil
  // the counts.
  shown_->settle();
  EXPECT_EQ(d.telop_clicks, 1);
  EXPECT_EQ(d.psyche_clicks, 1);
  EXPECT_EQ(d.goo_clicks, 1);
  EXPECT_TRUE(checked(d.telop));
  EXPECT_FALSE(checked(d.psyche));
  EXPECT_FALSE(checked(d.goo));
  EXPECT_FALSE(checked(d.from_start));
  EXPECT_FALSE(d.psyche.Value());
}

TEST_F(DialogInputTest, TypedTextReachesTheTextBoxWhichKeepsItsSelectionWithoutTheFocus) {
  SampleDialog& d = dialog();
  GtkEditable* entry = GTK_EDITABLE(shown_->widget(d.word));
  auto gtk_selection = [&] {
    int from = 0, to = 0;
    gtk_editable_get_selection_bounds(entry, &from, &to);
    // GTK gives a start and an end, the form a start and a length. The end is turned into a length
    // so that the two compare directly.
    return std::pair{from, to - from};
  };
  shown_->click(d.word);
  ASSERT_TRUE(pump_until([&] { return d.focused() == &d.word; }));
  for (const char* key : {"a", "b", "c"}) input().key(key);
  ASSERT_TRUE(pump_until([&] { return d.word.Text() == "abc"; })) << d.word.Text();
  EXPECT_EQ(d.word.SelStart(), 3);
  EXPECT_EQ(d.word_changes, 3);

  // The caret stands at 3 after "abc". Two steps left with Shift held select "bc": start 1, length
  // 2.
  input().chord("Shift_L", "Left");
  input().chord("Shift_L", "Left");
  ASSERT_TRUE(pump_until([&] { return d.word.SelLength() == 2; }));
  EXPECT_EQ(d.word.SelStart(), 1);
  EXPECT_EQ(d.word_changes, 3) << "a selection is no change of text";

  shown_->click(d.add);
  ASSERT_TRUE(pump_until([&] { return d.add_clicks == 1; }));
  EXPECT_EQ(d.word.SelStart(), 1);
  EXPECT_EQ(d.word.SelLength(), 2);
  EXPECT_EQ(gtk_selection(), (std::pair{1, 2}));

  // Back by Shift-Tab, the form's way: the selection is still there to type over.
  input().chord("Shift_L", "Tab");
  ASSERT_TRUE(pump_until([&] { return gtk_focus() == GTK_WIDGET(entry); }));
  // GTK's usual way is to select all the text when an entry takes the focus, which would give 0
  // and 3 here. The form's selection has to win.
  EXPECT_EQ(gtk_selection(), (std::pair{1, 2}));
  // No Shift is held, so a small z arrives. It replaces "bc" and leaves "az" with the caret at 2.
  input().key("Z");
  ASSERT_TRUE(pump_until([&] { return d.word.Text() == "az"; })) << d.word.Text();
  EXPECT_EQ(d.word.SelStart(), 2);

  d.word.Text("xyz");
  d.word.SelStart(1);
  d.word.SelLength(1);
  // GTK may answer the changes made from code with signals of its own; the form's values are read
  // after those, to show that they did not overwrite the selection.
  shown_->settle();
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "xyz");
  EXPECT_EQ(gtk_selection(), (std::pair{1, 1}));
  EXPECT_EQ(d.word.SelStart(), 1);
  EXPECT_EQ(d.word.SelLength(), 1);
}

// What GTK complains of while it lives: a widget drawn half-way through a
// change of its own says so.
class GtkComplaints {
 public:
  GtkComplaints() {
    // Listens to the "Gtk" log domain alone; messages from other libraries are not collected. The
    // handler gets this object's address as its data.
    id_ = g_log_set_handler(
        "Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
          // The text belongs to GLib and lasts only for the call, so a copy is kept.
          static_cast<GtkComplaints*>(self)->said_.push_back(message);
        },
        this);
  }
  // GLib holds the address of this very object, and a copy would remove the same handler a second
  // time.
  GtkComplaints(const GtkComplaints&) = delete;
  GtkComplaints& operator=(const GtkComplaints&) = delete;
  ~GtkComplaints() { g_log_remove_handler("Gtk", id_); }
  std::string said() const {
    std::string all;
    for (const std::string& s : said_) all += s + "\n";
    return all;
  }

 private:
  guint id_ = 0;
  std::vector<std::string> said_;
};

TEST_F(DialogInputTest, ASelectionMadeWithKeysReachesTheFormOnceGtkHasMadeIt) {
  SampleDialog& d = dialog();
  shown_->click(d.word);
  ASSERT_TRUE(pump_until([&] { return d.focused() == &d.word; }));
  for (const char* key : {"a", "b", "c"}) input().key(key);
  ASSERT_TRUE(pump_until([&] { return d.word.Text() == "abc"; })) << d.word.Text();
  // Made only after the typing is done, so that what it gathers comes from the selection changes
  // that follow.
  const GtkComplaints complaints;
  input().chord("Control_L", "a");
  ASSERT_TRUE(pump_until([&] { return d.word.SelLength() == 3; }));
  // Control-A leaves the caret at the end with the selection reaching back to 0, so one step left
  // shortens it to "ab".
  input().chord("Shift_L", "Left");
  ASSERT_TRUE(pump_until([&] { return d.word.SelLength() == 2; }));
  EXPECT_EQ(d.word.SelStart(), 0);
  shown_->settle();
  // An empty string means GTK logged no warning; otherwise the failure prints the messages
  // themselves.
  EXPECT_EQ(complaints.said(), "");
  input().key("z");
  ASSERT_TRUE(pump_until([&] { return d.word.Text() == "zc"; })) << d.word.Text();
  EXPECT_EQ(d.word.SelStart(), 1);
}

// GTK's own input method: a character composed in a preedit is no text until
// it is committed, and then counts as one character.
TEST_F(DialogInputTest, AnInputMethodsCommitReachesTheTextBox) {
  SampleDialog& d = dialog();
  GtkWidget* entry = shown_->widget(d.word);
  // Chosen by name, so the test does not depend on the input method set up on the machine.
  g_object_set(entry, "im-module", "gtk-im-context-simple", nullptr);
  shown_->click(d.word);
  ASSERT_TRUE(pump_until([&] { return d.focused() == &d.word; }));
  input().key("a");
  ASSERT_TRUE(pump_until([&] { return d.word.Text() == "a"; }));
  // Control-Shift-U, then the code point in hexadecimal, then space.
  input().key_down("Control_L");
  input().key_down("Shift_L");
  input().key("u");
  input().key_up("Shift_L");
  input().key_up("Control_L");
  // 65E5 is the code point of 日, the character expected below.
  for (const char* key : {"6", "5", "e", "5"}) input().key(key);
  // Tab while composing is the input method's, not the form's.
  input().key("Tab");
  // Tab should change nothing, so there is no value to wait for; settling gives a wrong focus move
  // time to happen.
  shown_->settle();
  EXPECT_EQ(d.word.Text(), "a") << "the preedit is not the text yet";
  EXPECT_EQ(d.focused(), &d.word);
  input().key("space");
  input().key("b");
  ASSERT_TRUE(pump_until([&] { return d.word.Text() == "a日b"; })) << d.word.Text();
  // Positions count characters, not bytes: 日 takes three bytes in UTF-8, so a count of bytes would
  // give 5.
  EXPECT_EQ(d.word.SelStart(), 3);
  // One change each for "a", 日 and "b"; the digits typed while composing count for nothing.
  EXPECT_EQ(d.word_changes, 3);
}

TEST_F(DialogInputTest, ClicksAndKeysOnTheListSelectByTheFormsRules) {
  fill_list(20);
  struct Step {
    const char* modifier;  // held during the click or key
    int row;               // clicked; -1: `key` pressed instead
    const char* key;
    std::vector<long> selected;
    long index;
  };
  // The steps build on one another. Shift-click on 5 extends from row 2, Control-click on 3 takes
  // that row out and leaves 2, 4 and 5, and a plain click on 7 starts afresh. Control-Up moves
  // only the mark, from 9 to 8, and keeps both rows selected.
  const Step steps[] = {
      {nullptr, 2, nullptr, {2}, 2},           {"Shift_L", 5, nullptr, {2, 3, 4, 5}, 5},
      {"Control_L", 3, nullptr, {2, 4, 5}, 3}, {nullptr, 7, nullptr, {7}, 7},
      {nullptr, -1, "Down", {8}, 8},           {"Shift_L", -1, "Down", {8, 9}, 9},
      {"Control_L", -1, "Up", {8, 9}, 8},      {nullptr, -1, "Home", {0}, 0},
  };
  for (const Step& s : steps) {
    const std::string what = std::string(s.modifier ? s.modifier : "") + " " +
                             (s.key ? s.key : "click on " + std::to_string(s.row));
    if (s.modifier) input().key_down(s.modifier);
    if (s.row >= 0) {
      const auto [x, y] = row_centre(s.row);
      shown_->click_at(x, y);
    } else {
      input().key(s.key);
    }
    if (s.modifier) input().key_up(s.modifier);
    // Each step ends on another index than the one before it, so this wait cannot be met by the
    // state left over from the previous step.
    ASSERT_TRUE(pump_until([&] { return dialog().words.ListIndex() == s.index; }))
        << what << ": at " << dialog().words.ListIndex();
    shown_->settle();
    EXPECT_EQ(form_selected(), s.selected) << what;
    EXPECT_EQ(gtk_selected(), s.selected) << what;
    EXPECT_EQ(gtk_cursor(), s.index) << what;
  }
  EXPECT_EQ(dialog().focused(), &dialog().words);
}

TEST_F(DialogInputTest, APageDownLandsOnARowInSight) {
  fill_list(100);
  shown_->click_at(row_centre(0).first, row_centre(0).second);
  ASSERT_TRUE(pump_until([&] { return dialog().words.ListIndex() == 0; }));
  // Filled by in_sight() and used after it, in the failure message and in the check of the page's
  // length.
  long top = 0, bottom = 0;
  auto in_sight = [&](long row) {
    GtkTreePath* first = nullptr;
    GtkTreePath* last = nullptr;
    // On false there is no range to read; on true both paths are the caller's to free.
    if (!gtk_tree_view_get_visible_range(view(), &first, &last)) return false;
    top = gtk_tree_path_get_indices(first)[0];
    bottom = gtk_tree_path_get_indices(last)[0];
    gtk_tree_path_free(first);
    gtk_tree_path_free(last);
    return row >= top && row <= bottom;
  };
  for (int page = 0; page < 3; ++page) {
    const long before = dialog().words.ListIndex();
    input().key("Next");
    ASSERT_TRUE(pump_until([&] { return dialog().words.ListIndex() != before; }));
    const long at = dialog().words.ListIndex();
    // GTK scrolls there smoothly: in sight once it has come to rest.
    EXPECT_TRUE(pump_until([&] { return in_sight(at); }))
        << "page " << page << ": " << at << " outside " << top << " to " << bottom;
    // A page is what the view holds, less one row.
    EXPECT_GE(at - before, bottom - top - 2) << "page " << page;
    EXPECT_EQ(gtk_selected(), std::vector<long>{at});
  }
}

TEST_F(DialogInputTest, TheListShowsTheFormsStateAtFullSize) {
  SampleDialog& d = dialog();
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view());
  fill_list(32767);
  // Every second row from 0 to 32766 is selected, which makes 32766 / 2 + 1 = 16384. The last row
  // is among them and takes the mark as well.
  for (long i = 0; i < 32767; i += 2) d.words.Selected(i, true);
  d.words.ListIndex(32766);
  d.runtime().DoEvents();
  EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_tree_view_get_model(view()), nullptr), 32767);
  EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), 16384);
  EXPECT_EQ(gtk_cursor(), 32766);

  // GTK would move the mark to a neighbour of the removed entry, and select it.
  d.words.RemoveItem(32766);
  // Taken out after the last row, whose number would have shifted to 32765 had this one gone
  // first.
  d.words.RemoveItem(0);
  d.runtime().DoEvents();
  EXPECT_EQ(d.words.ListIndex(), -1);
  EXPECT_EQ(gtk_cursor(), -1);
  EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), d.words.SelCount());
  GtkTreePath* first = gtk_tree_path_new_first();
  // The row now at the top was number 1, an odd one that was not selected. It must not inherit the
  // selection of the row removed above it.
  EXPECT_FALSE(gtk_tree_selection_path_is_selected(selection, first));
  gtk_tree_path_free(first);
}

TEST_F(DialogInputTest, TabAndShiftTabFollowTheFormsOrder) {
  SampleDialog& d = dialog();
  // Options: only the chosen one of a group, or all of a group without a
  // choice; the hidden frame's button never.
  const std::vector<WidgetControl*> order = {&d.words,       &d.word,       &d.add,   &d.remove,
                                             &d.add_newline, &d.seconds,    &d.telop, &d.font,
                                             &d.goo,         &d.from_start, &d.ok};
  auto at = [&](WidgetControl* c) {
    // All three must hold: the form's focus, the window's focus widget, and that widget really
    // having the keyboard, which also needs the window to be active.
    return d.focused() == c && gtk_focus() == shown_->focus_widget(*c) &&
           gtk_widget_has_focus(shown_->focus_widget(*c));
  };
  // The first in the order had the focus before the window was shown.
  EXPECT_TRUE(at(order[0]));
  // Runs one step past the end: with 11 controls, i = 11 gives index 0, so the Tab from the last
  // control back to the first is tested too.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    WidgetControl* next = order[i % order.size()];
    input().key("Tab");
    EXPECT_TRUE(pump_until([&] { return at(next); })) << "Tab to " << next->Name();
  }
  // Starts from the first control, so the first Shift-Tab wraps to the last. The loop visits
  // indices 10, 9 and 8: ok, from_start and goo.
  for (std::size_t i = order.size(); i-- > order.size() - 3;) {
    input().chord("Shift_L", "Tab");
    EXPECT_TRUE(pump_until([&] { return at(order[i]); })) << "Shift-Tab to " << order[i]->Name();
  }
}

TEST_F(DialogInputTest, TheScrollBarTakesWholeValuesOnly) {
  SampleDialog& d = dialog();
  GtkRange* range = GTK_RANGE(shown_->widget(d.seconds));
  const PixelRect bar = SampleDialog::window_rect(d.seconds);
  const int middle = bar.y + bar.height / 2;
  // Compares exactly. A bar left between two whole values by a drag would differ from the form's
  // number.
  auto shows = [&] { return gtk_range_get_value(range) == d.seconds.Value(); };

  shown_->click_at(bar.x + bar.width - 3, middle);  // the right arrow: towards Max
  ASSERT_TRUE(pump_until([&] { return d.seconds.Value() == 11; })) << d.seconds.Value();
  EXPECT_EQ(d.seconds_changes, 1);
  EXPECT_TRUE(shows());

  int start = 0, end = 0;
  // The slider's ends are measured along the bar; their middle is where the drag takes hold.
  gtk_range_get_slider_range(range, &start, &end);
  const int from = bar.x + (start + end) / 2;
  const int to = bar.x + bar.width * 2 / 3 + 1;
  const e2e::Rect client = shown_->client();
  // Unlike click_at(), which takes places in the client area, a drag needs places on the screen,
  // so the client area's corner is added.
  input().drag(client.x + from, client.y + middle, client.x + to, client.y + middle, 1, 7);
  ASSERT_TRUE(pump_until([&] { return d.seconds.Value() > 30; })) << d.seconds.Value();
  shown_->settle();
  EXPECT_LE(d.seconds.Value(), 60);
  EXPECT_TRUE(shows()) << gtk_range_get_value(range) << " shown for " << d.seconds.Value();

  // Min above Max: the right arrow goes down.
  d.seconds.Min(60);
  d.seconds.Max(1);
  d.seconds.Value(20);
  shown_->settle();
  shown_->click_at(bar.x + bar.width - 3, middle);
  ASSERT_TRUE(pump_until([&] { return d.seconds.Value() == 19; })) << d.seconds.Value();
  EXPECT_TRUE(shows());
}

// The keys through the X server: each moves the bar as the form's rules say,
// runs Change once, and what the bar shows and tells screen readers follows.
TEST_F(DialogInputTest, TheScrollBarAnswersItsKeysAndTellsScreenReadersItsValue) {
  SampleDialog& d = dialog();  // 1 to 60 from 10, steps of 1 and 10
  GtkWidget* bar = shown_->widget(d.seconds);
  d.seconds.SetFocus();
  ASSERT_TRUE(pump_until([&] { return gtk_focus() == bar; }));
  AtkObject* accessible = gtk_widget_get_accessible(bar);
  ASSERT_TRUE(ATK_IS_VALUE(accessible));
  // The values follow from one another. The second Right after End finds the bar already at 60,
  // and must neither pass it nor run Change.
  const struct {
    const char* key;
    int value;
  } steps[] = {{"Right", 11}, {"Right", 12}, {"Left", 11}, {"Page_Down", 21}, {"Page_Up", 11},
               {"End", 60},   {"Right", 60}, {"Home", 1},  {"Down", 2},       {"Up", 1}};
  int changes = d.seconds_changes;
  int last = d.seconds.Value();
  for (const auto& step : steps) {
    input().key(step.key);
    ASSERT_TRUE(pump_until([&] { return d.seconds.Value() == step.value; }))
        << step.key << ": at " << d.seconds.Value();
    // A key that changes nothing meets the wait above at once; settling gives the key time to be
    // handled before the count is checked.
    shown_->settle();
    if (step.value != last) ++changes;
    last = step.value;
    EXPECT_EQ(d.seconds_changes, changes) << step.key;
    EXPECT_EQ(gtk_range_get_value(GTK_RANGE(bar)), step.value) << step.key;
    gdouble value = 0;
    gchar* text = nullptr;
    // Fills in a text as well, which the caller must free. g_free accepts null, so a bar without a
    // text is no special case.
    atk_value_get_value_and_text(ATK_VALUE(accessible), &value, &text);
    g_free(text);
    EXPECT_EQ(value, step.value) << step.key;
    EXPECT_EQ(gtk_focus(), bar) << step.key << " keeps the focus on the bar";
  }
}

TEST_F(DialogInputTest, NothingReachesTheFormOnceTheLoopQuits) {
  // Comes before any input is sent, so the events below find the form's own loop already ended.
  shown_->backend().quit();
  shown_->click(dialog().add);
  shown_->click(dialog().word);
  input().key("a");
  // Another backend turns the same GTK loop: the events arrive, the form
  // hears nothing of them.
  auto other = gtk_test::NewBackend();
  // Waits a fixed time, since success means that nothing happens and there is no condition to wait
  // for.
  gtk_test::PumpFor(*other, std::chrono::milliseconds(200));
  EXPECT_EQ(dialog().add_clicks, 0);
  EXPECT_EQ(dialog().word.Text(), "");
}

}  // namespace
