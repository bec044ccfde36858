/*
 * Checks a text box's text, caret and selection, which are counted in characters although the
 * strings are UTF-8 bytes. Most tests act through the control or the widget and then compare two
 * snapshots: core() from the control's properties and shown() from the widget's state. The form
 * records the text at each Change, which separates new text from mere movement of the caret.
 * Setting SelStart clears the selection, so the tests set it before SelLength.
 */
#include "toolkit/controls/text_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/property_error.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

class TextForm : public Form {
 public:
  explicit TextForm(Runtime& rt) : Form(rt, {.geometry = {0, 0, 6000, 3000}, .Caption = "text"}) {
    // Stores the whole text after the change, so the tests check what a handler would read, not
    // only how often it ran.
    box.Change = [this] { changes.push_back(box.Text()); };
  }
  TextBox box{
      *this, "box", {.geometry = {120, 120, 4000, 300}, .TabIndex = 0, .Text = "日本語のテキスト"}};
  CommandButton ok{
      *this, "ok", {.geometry = {120, 600, 1200, 400}, .TabIndex = 1, .Caption = "OK"}};
  std::vector<std::string> changes;
};

// One snapshot of text and selection, compared as a whole; start and length count characters.
struct Selection {
  std::string text;
  int start, length;
  std::string selected;
  bool operator==(const Selection&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Selection. It makes a failed comparison readable.
void PrintTo(const Selection& s, std::ostream* os) {
  *os << "\"" << s.text << "\" " << s.start << "+" << s.length << " \"" << s.selected << "\"";
}

class TextBoxTest : public ::testing::Test {
 protected:
  HeadlessControl& widget(const std::string& name = "box") {
    form.touch();
    return *backend.windows().at(0)->control(name);
  }
  Selection core() {
    return {form.box.Text(), form.box.SelStart(), form.box.SelLength(), form.box.SelText()};
  }
  // The widget's own view, with the selected text cut out by character.
  Selection shown() {
    const HeadlessControl& w = widget();
    // substr works in bytes, so both ends are converted first. For start 2 and length 3 in the
    // Japanese text, at three bytes a character, it cuts bytes 6 to 15.
    const std::size_t from = ByteOffsetOfCharacter(w.text, w.sel_start);
    const std::size_t to = ByteOffsetOfCharacter(w.text, w.sel_start + w.sel_length);
    return {w.text, w.sel_start, w.sel_length, w.text.substr(from, to - from)};
  }

  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  TextForm form{runtime};
};

TEST(CharacterCounting, CountsCharactersNotBytes) {
  EXPECT_EQ(CharacterCount(""), 0);
  EXPECT_EQ(CharacterCount("abc"), 3);
  EXPECT_EQ(CharacterCount("日本語"), 3);
  EXPECT_EQ(CharacterCount("é𠮷a"), 3);  // two, four and one bytes
  EXPECT_EQ(ByteOffsetOfCharacter("é𠮷a", 0), 0u);
  EXPECT_EQ(ByteOffsetOfCharacter("é𠮷a", 1), 2u);
  EXPECT_EQ(ByteOffsetOfCharacter("é𠮷a", 2), 6u);
  EXPECT_EQ(ByteOffsetOfCharacter("é𠮷a", 3), 7u);
  // An index past the last character gives the length in bytes, so the result can still serve as
  // an end for substr.
  EXPECT_EQ(ByteOffsetOfCharacter("é𠮷a", 9), 7u);
}

// SelStart, then SelLength, on "日本語のテキスト" (eight characters).
struct SelectCase {
  int start, length;
  Selection expected;
};

class TextSelectTest : public TextBoxTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(TextSelectTest, SelectsByCharacterWithinTheText) {
  const SelectCase& c = GetParam();
  // Start goes first, since setting it afterwards would empty the selection again.
  form.box.SelStart(c.start);
  form.box.SelLength(c.length);
  EXPECT_EQ(core(), c.expected);
  EXPECT_EQ(shown(), c.expected);
}

// Must equal the text designed for TextForm::box, because tests that never set the text compare
// against it.
const std::string kText = "日本語のテキスト";
// Too large a number is cut to fit, not refused: from 5, a length of 100 becomes 8 - 5 = 3, and a
// start of 100 becomes 8, the end of the text, where nothing is left to select.
INSTANTIATE_TEST_SUITE_P(Selections, TextSelectTest,
                         ::testing::Values(SelectCase{2, 3, {kText, 2, 3, "語のテ"}},
                                           SelectCase{0, 8, {kText, 0, 8, kText}},
                                           SelectCase{0, 0, {kText, 0, 0, ""}},
                                           SelectCase{5, 100, {kText, 5, 3, "キスト"}},
                                           SelectCase{8, 1, {kText, 8, 0, ""}},
                                           SelectCase{100, 2, {kText, 8, 0, ""}}));

TEST_F(TextBoxTest, ANewStartEmptiesTheSelection) {
  form.box.SelStart(1);
  form.box.SelLength(4);
  form.box.SelStart(3);
  EXPECT_EQ(core(), (Selection{kText, 3, 0, ""}));
}

// Unlike numbers that are too large, negative ones throw, and the earlier selection survives in
// both control and widget.
TEST_F(TextBoxTest, NegativeStartsAndLengthsAreRefused) {
  form.box.SelStart(2);
  form.box.SelLength(1);
  EXPECT_THROW(form.box.SelStart(-1), InvalidPropertyValue);
  EXPECT_THROW(form.box.SelLength(-1), InvalidPropertyValue);
  EXPECT_EQ(core(), (Selection{kText, 2, 1, "語"}));
  EXPECT_EQ(shown(), core());
}

TEST_F(TextBoxTest, SettingTheTextPutsTheCaretAtTheStart) {
  form.box.SelStart(3);
  form.box.SelLength(2);
  form.box.Text("かな");
  EXPECT_EQ(core(), (Selection{"かな", 0, 0, ""}));
  EXPECT_EQ(shown(), core());
  // The same text again still moves the caret, and is no change.
  form.box.SelStart(2);
  form.box.Text("かな");
  EXPECT_EQ(core(), (Selection{"かな", 0, 0, ""}));
  // Two assignments but one entry: the second set the text it already had.
  EXPECT_EQ(form.changes, (std::vector<std::string>{"かな"}));
}

// A selection, the text put in its place, and the state expected afterwards.
struct ReplaceCase {
  int start, length;
  std::string inserted;
  Selection expected;
};

class SelTextTest : public TextBoxTest, public ::testing::WithParamInterface<ReplaceCase> {};

// The caret lands at the start plus the number of characters inserted, with nothing selected.
TEST_P(SelTextTest, ReplacesTheSelectionAndLeavesTheCaretAfterIt) {
  const ReplaceCase& c = GetParam();
  form.box.SelStart(c.start);
  form.box.SelLength(c.length);
  form.box.SelText(c.inserted);
  EXPECT_EQ(core(), c.expected);
  EXPECT_EQ(shown(), c.expected);
}

// Inserting four characters at 3 puts the caret at 7. In the last case the inserted character
// takes four bytes but counts as one, so the caret goes from 4 to 5. An empty insertion deletes
// the selection.
INSTANTIATE_TEST_SUITE_P(
    Replacements, SelTextTest,
    ::testing::Values(ReplaceCase{3, 1, "の新しい", {"日本語の新しいテキスト", 7, 0, ""}},
                      ReplaceCase{0, 0, "«", {"«日本語のテキスト", 1, 0, ""}},
                      ReplaceCase{8, 0, "です", {"日本語のテキストです", 10, 0, ""}},
                      ReplaceCase{0, 8, "", {"", 0, 0, ""}},
                      ReplaceCase{4, 4, "𠮷", {"日本語の𠮷", 5, 0, ""}}));

TEST_F(TextBoxTest, ChangeRunsForNewTextOnly) {
  form.box.SelStart(2);
  form.box.SelText("");  // an empty selection replaced by nothing
  form.box.SelLength(1);
  // The text stays the same, yet the caret still moves behind the character, to 3, which is where
  // the next insertion goes.
  form.box.SelText("語");  // the same character over itself
  EXPECT_TRUE(form.changes.empty());
  form.box.SelText("x");  // after "語", where the caret went
  EXPECT_EQ(form.changes, (std::vector<std::string>{"日本語xのテキスト"}));
}

// Typing replaces the widget's selection as SelText does. Two characters over the first three
// leave the caret at 2, and one more moves it to 3, with a change for each. Selecting 100
// characters from 2 stops at the end of the text, so deleting them leaves the first two.
TEST_F(TextBoxTest, TheUsersTypingReachesTheText) {
  HeadlessControl& w = widget();
  w.select_text(0, 3);  // selecting is no change
  EXPECT_TRUE(form.changes.empty());
  EXPECT_EQ(core(), (Selection{kText, 0, 3, "日本語"}));
  w.type("英語");
  w.type("の");
  EXPECT_EQ(core(), (Selection{"英語ののテキスト", 3, 0, ""}));
  EXPECT_EQ(form.changes, (std::vector<std::string>{"英語のテキスト", "英語ののテキスト"}));
  w.select_text(2, 100);
  w.type("");  // deleting the selection
  EXPECT_EQ(core(), (Selection{"英語", 2, 0, ""}));
  EXPECT_EQ(form.changes.back(), "英語");
}

// The selection belongs to the box, not to the focus: it is the same while the button is focused
// and after SetFocus brings the focus back, so returning does not select everything or reset the
// caret.
TEST_F(TextBoxTest, KeepsItsSelectionWhileAButtonHasTheFocus) {
  form.Show();
  HeadlessControl& w = widget();
  w.select_text(1, 2);
  widget("ok").click();
  EXPECT_EQ(form.focused(), &form.ok);
  EXPECT_EQ(core(), (Selection{kText, 1, 2, "本語"}));
  EXPECT_EQ(shown(), core());
  form.box.SetFocus();
  EXPECT_TRUE(w.has_focus());
  EXPECT_EQ(core(), (Selection{kText, 1, 2, "本語"}));
  EXPECT_EQ(shown(), core());
}

}  // namespace
}  // namespace toolkit
