// The user edits the word list: add, line-break marker, delete.
#include <ostream>

#include "settings/settings_test_support.h"
#include "store/cp932.h"
#include "toolkit/key_codes.h"

namespace {

using testing_support::DialogTest;
using testing_support::ReadBytes;

class Editing : public DialogTest {};

TEST_F(Editing, AnAddedEntryTakesItsSortedPlaceAndTheBoxEmpties) {
  // Starting from b alone, a must go before it and c after it, so adding at a fixed end of the
  // list would fail.
  open({"b"});
  type("a");
  press("Cmd_Add");
  type("c");
  press("Cmd_Add");
  EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b", "c"}));
  // The control's list and the items in its widget are held apart, so both are compared after the
  // adds.
  EXPECT_EQ(widget("List_Words").items, entries());
  EXPECT_EQ(dialog().Text_text.Text(), "");
  EXPECT_EQ(widget("Text_text").text, "");
}

TEST_F(Editing, AnEmptyBoxAddsAnEmptyEntryFirstAndTheSameTextCanBeAddedAgain) {
  open({"b"});
  // Nothing was typed, so this adds the empty string, which sorts before b.
  press("Cmd_Add");
  type("b");
  press("Cmd_Add");
  EXPECT_EQ(entries(), (std::vector<std::string>{"", "b", "b"}));
  EXPECT_TRUE(messages().empty());
}

TEST_F(Editing, JapaneseEntriesSortInTheJapaneseOrder) {
  // The file has さくら before あめ, so the entries read at the start must be sorted as well as those
  // added later.
  open({"さくら", "あめ"});
  // Plain code point order would fail here: it puts katakana after all hiragana, so アイ would come
  // last instead of first. アイ is added before あい because the order of adding decides between
  // equals.
  for (const char* word : {"かぜ", "アイ", "あい"}) {
    type(word);
    press("Cmd_Add");
  }
  // Kana order; あい and アイ compare equal, the later one goes after.
  EXPECT_EQ(entries(), (std::vector<std::string>{"アイ", "あい", "あめ", "かぜ", "さくら"}));
}

struct MarkerCase {
  const char* name;
  const char* text;
  // Both count characters, not UTF-8 bytes: 1 in 心技 is the gap between the two characters, where a
  // byte offset would be 3.
  int sel_start, sel_length;
  const char* result;
  // The position just after the marker, which is sel_start + 1 whatever the length of the
  // selection: start 1 with length 1 in 心技体 gives 2.
  int caret;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure,
// not its raw bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class Marker : public DialogTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(Marker, ReplacesTheSelectionAndTheFocusStaysOnTheButton) {
  const MarkerCase& c = GetParam();
  open();
  type(c.text);
  widget("Text_text").select_text(c.sel_start, c.sel_length);
  press("Cmd_LF");
  // The text is compared in the control and in its widget, since the marker has to reach both.
  EXPECT_EQ(dialog().Text_text.Text(), c.result);
  EXPECT_EQ(widget("Text_text").text, c.result);
  EXPECT_EQ(dialog().Text_text.SelStart(), c.caret);
  EXPECT_EQ(dialog().Text_text.SelLength(), 0);
  EXPECT_EQ(window()->focused->design.name, "Cmd_LF");
}

INSTANTIATE_TEST_SUITE_P(Texts, Marker,
                         ::testing::Values(MarkerCase{"Empty", "", 0, 0, "→", 1},
                                           MarkerCase{"Between", "心技", 1, 0, "心→技", 2},
                                           MarkerCase{"AtTheEnd", "心技", 2, 0, "心技→", 3},
                                           MarkerCase{"OverASelection", "心技体", 1, 1, "心→体", 2},
                                           MarkerCase{"OverEverything", "心技", 0, 2, "→", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, TheSelectionSurvivesTheButtonTakingTheFocus) {
  open();
  type("石の上にも三年");
  // Position 5 follows 石の上にも, so the marker must land before 三年. A selection lost with the focus
  // would put it elsewhere.
  widget("Text_text").select_text(5, 0);
  widget("Cmd_LF").focus();  // the press begins: the focus moves first
  press("Cmd_LF");
  EXPECT_EQ(dialog().Text_text.Text(), "石の上にも→三年");
}

// Five entries, some selected; the delete shows the count first.
struct DeleteCase {
  const char* name;
  // Entries count from 0, and a shift state of 0 is a plain click.
  std::vector<std::pair<int, int>> clicks;  // entry, shift state
  std::vector<std::string> left;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class Delete : public DialogTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Delete, ShowsTheCountThenRemovesTheSelectedEntries) {
  open({"1", "2", "3", "4", "5"});
  // The clicks run in the order of the case, because a click with Shift extends from the one
  // before it.
  for (auto [entry, shift] : GetParam().clicks) widget("List_Words").press_item(entry, shift);
  press("Cmd_Del");
  // The message counts the whole list before the delete, not the selection: it is 5 even when
  // nothing was clicked.
  EXPECT_EQ(messages(), (std::vector<std::string>{"5"}));
  EXPECT_EQ(entries(), GetParam().left);
  EXPECT_EQ(widget("List_Words").items, GetParam().left);
  EXPECT_TRUE(widget("List_Words").selected.empty());
}

constexpr int kCtrl = toolkit::kCtrlMask;
constexpr int kShift = toolkit::kShiftMask;

// In SecondAndThird the plain click on index 1 and the Shift click on index 2 select "2" and "3",
// leaving 1, 4 and 5. In CurrentButDeselected the Control click turns entry 3 off again. It may
// still be the current entry, but only selected entries are deleted, so the list stays whole.
INSTANTIATE_TEST_SUITE_P(
    Selections, Delete,
    ::testing::Values(
        DeleteCase{"SecondAndThird", {{1, 0}, {2, kShift}}, {"1", "4", "5"}},
        DeleteCase{"ScatteredByControl", {{0, 0}, {2, kCtrl}, {4, kCtrl}}, {"2", "4"}},
        DeleteCase{"Everything", {{0, 0}, {4, kShift}}, {}},
        DeleteCase{"NothingClicked", {}, {"1", "2", "3", "4", "5"}},
        DeleteCase{"CurrentButDeselected", {{3, 0}, {3, kCtrl}}, {"1", "2", "3", "4", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, DeletingFromAnEmptyListShowsZeroAndStops) {
  open({});
  press("Cmd_Del");
  EXPECT_EQ(messages(), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(entries().empty());
}

TEST_F(Editing, SelectingWithTheKeyboardThenDeleting) {
  open({"1", "2", "3", "4"});
  toolkit::HeadlessControl& list = widget("List_Words");
  // The plain click sets the start of the range at index 0. Two Shift+Down presses extend it to
  // index 2, so three entries go and "4" is left.
  list.press_item(0, 0);
  EXPECT_TRUE(list.key(toolkit::kKeyDown, kShift));
  EXPECT_TRUE(list.key(toolkit::kKeyDown, kShift));
  press("Cmd_Del");
  EXPECT_EQ(entries(), (std::vector<std::string>{"4"}));
}

// Entries that the word list file cannot hold are refused, the text kept.
struct BadCase {
  const char* name;
  const char* text;
  const char* named;   // what the message must name
  const char* quoted;  // how it quotes the entry
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadEntry : public DialogTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadEntry, IsRefusedWithAMessageAndTheTextStays) {
  open({"a"});
  type(GetParam().text);
  press("Cmd_Add");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(GetParam().named), std::string::npos) << messages()[0];
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the quoted entry and the refusal.
  EXPECT_EQ(messages()[0].rfind(std::string("言葉") + GetParam().quoted + "は追加できません。", 0),
            0u)
      << messages()[0];
  EXPECT_EQ(entries(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(dialog().Text_text.Text(), GetParam().text);
  // Saving after the refusal shows that the entry reached neither the list nor the file.
  press("Command3");
  EXPECT_EQ(ReadBytes(app.word_list_path()), "1\r\n\"a\"\r\n");
}

// The message names the character that cannot be stored: for 안녕 that is the first one, and for 心😀
// the second, although 心 alone would be accepted. A tab and a line feed are quoted as the visible
// signs ␉ and ␊.
INSTANTIATE_TEST_SUITE_P(Texts, BadEntry,
                         ::testing::Values(BadCase{"DoubleQuote", "言\"葉", "\"", "「言\"葉」"},
                                           BadCase{"Hangul", "안녕", "U+C548", "「안녕」"},
                                           BadCase{"Emoji", "心😀", "U+1F600", "「心😀」"},
                                           BadCase{"Tab", "a\tb", "U+0009", "「a␉b」"},
                                           BadCase{"LineFeed", "a\nb", "U+000A", "「a␊b」"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, WhatInputMethodsTypeIsStoredInTheCodePagesOwnForms) {
  open({});
  type("波〜線−‖¢£¬—");
  press("Cmd_Add");
  // The streamed part is evaluated only when the check fails, and then there is a first message to
  // show.
  EXPECT_TRUE(messages().empty()) << messages().front();
  // Some characters have two Unicode forms, and the list takes the one code page 932 maps to: the
  // wave dash 〜 becomes the full-width tilde ～, and the minus − becomes the full-width －. The
  // change is made at the add, before any save.
  EXPECT_EQ(entries(), (std::vector<std::string>{"波～線－∥￠￡￢―"}));
  press("Command3");
  EXPECT_EQ(ReadBytes(app.word_list_path()),
            "1\r\n\"" + store::Utf8ToCp932("波～線－∥￠￡￢―") + "\"\r\n");
}

TEST_F(Editing, TheEntryAfterTheLastThatTheFileCanCountIsRefused) {
  std::vector<std::string> full;
  // Indexes 0 to 32766 make 32767 entries, so the list is exactly full and one more must be
  // refused.
  for (int i = 0; i < 32767; ++i) full.push_back("w" + std::to_string(i));
  open(full);
  type("one more");
  press("Cmd_Add");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("32767"), std::string::npos) << messages()[0];
  EXPECT_EQ(dialog().List_Words.size(), 32767);
  EXPECT_EQ(dialog().Text_text.Text(), "one more");
}

}  // namespace
