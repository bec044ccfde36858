/*
 * Drives ListBox from program code, from presses and keys, and from a screen reader's requests,
 * and compares the list's own state with what its headless widget shows. Added entries may wait
 * until the list is next read, and the widget changes when the form flushes or a handler ends, so
 * the tests choose with care where they read and flush. Many run with several batch sizes, because
 * a short and a long run of waiting adds go in by different ways. The closing test applies random
 * operations to a sorted list and to a plain reference model and expects equal states throughout.
 */
#include "toolkit/controls/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/controls/timer.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/key_codes.h"
#include "toolkit/property_error.h"
#include "toolkit/runtime.h"
#include "toolkit/widget_test_support.h"

namespace toolkit {
namespace {

using testing_support::CoreState;
using testing_support::Items;
using testing_support::ListState;
using testing_support::ScopedLocale;
using testing_support::WidgetState;
using Strings = std::vector<std::string>;

// Three lists for different jobs: `sorted` allows extended selection, `single` keeps the default
// single choice and add order, and `kept` stays hidden. The button and the timer are there to
// change a list from inside a handler.
class ListForm : public Form {
 public:
  explicit ListForm(Runtime& rt) : Form(rt, {.geometry = {0, 0, 6000, 6000}, .Caption = "lists"}) {}
  ListBox sorted{*this,
                 "sorted",
                 {.geometry = {120, 120, 2400, 3000},
                  .TabIndex = 0,
                  .Sorted = true,
                  .MultiSelect = kMultiSelectExtended}};
  ListBox single{*this, "single", {.geometry = {3000, 120, 2400, 3000}, .TabIndex = 1}};
  ListBox kept{*this, "kept"};  // hidden, unsorted: the program's own list
  CommandButton remove{*this, "remove", {.geometry = {120, 3300, 1200, 400}, .TabIndex = 2}};
  // Starts disabled, so it does nothing until a test enables it and advances the clock.
  // ListCount() here must count the twenty entries just added, or the last one would not become
  // current.
  Timer feed{*this, "feed", {.Interval = 100, .Enabled = false}, [this] {
               for (int i = 0; i < 20; ++i) sorted.AddItem("fed " + std::to_string(i));
               sorted.ListIndex(sorted.ListCount() - 1);
               sorted.Selected(3, true);
             }};
};

// `word` with its letters in upper case where `bits` has a one: a text that
// compares equal to `word` yet can be told apart from it.
std::string CaseVariant(const std::string& word, unsigned bits) {
  std::string s = word;
  // Positions are bytes, so "middle" with bits 2 gives "mIddle". Stopping at 32 keeps the shift
  // within the width of `bits`, and the cast keeps the bytes of accented letters non-negative, as
  // toupper requires.
  for (std::size_t i = 0; i < s.size() && i < 32; ++i)
    if (bits >> i & 1u) s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

class ListBoxTest : public ::testing::Test {
 protected:
  // touch() comes first so that the form's window is there for at(0). An unknown name throws with
  // that name in the message, rather than handing back a null pointer.
  HeadlessControl& widget(const std::string& name = "sorted") {
    form.touch();
    HeadlessControl* c = backend.windows().at(0)->control(name);
    if (!c) throw std::runtime_error("no widget " + name);
    return *c;
  }
  static void add(ListBox& list, const Strings& items) {
    for (const std::string& item : items) list.AddItem(item);
  }
  // Entries "<prefix>00", "<prefix>01"..., sorted as they are numbered.
  static void add_numbered(ListBox& list, const std::string& prefix, int n) {
    // One zero is put before single digits, so the names have equal length up to 99 only.
    // RemoveSelectedTest, which goes up to 300 entries, therefore takes its texts from the list
    // instead of working them out.
    for (int i = 0; i < n; ++i) list.AddItem(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  }
  // What the widget shows once the form has sent what waits.
  ListState shown(const std::string& name = "sorted") {
    // Flushes before reading. A test that wants to know whether a handler updated the widget by
    // itself calls WidgetState directly, since the flush here would hide the difference.
    form.flush_changes();
    return WidgetState(widget(name));
  }

  // Members are built in the order they are declared, so the locale is set before the runtime that
  // sorts by it.
  ScopedLocale locale{"en_US.UTF-8"};
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ListForm form{runtime};
};

// Texts that differ just in case count as equal and keep the order they were added in, which is
// why "Apple", "apple" and "APPLE" stay as given. An accent does make a difference, so "éclair"
// follows "eclair" and its variants.
TEST_F(ListBoxTest, SortsWithoutRegardToCaseButWithRegardToAccents) {
  add(form.sorted, {"banana", "Apple", "cherry", "apple", "éclair", "eclair", "APPLE"});
  EXPECT_EQ(Items(form.sorted),
            (Strings{"Apple", "apple", "APPLE", "banana", "cherry", "eclair", "éclair"}));
  // Equal to "eclair" but before "éclair"; after every "apple".
  add(form.sorted, {"Eclair", "aPPLE"});
  EXPECT_EQ(Items(form.sorted), (Strings{"Apple", "apple", "APPLE", "aPPLE", "banana", "cherry",
                                         "eclair", "Eclair", "éclair"}));
  EXPECT_EQ(shown().items, Items(form.sorted));
}

// Adds made between two reads go in together; each batch size takes its own way in.
class EqualEntriesTest : public ListBoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(EqualEntriesTest, AnAddedEntryGoesAfterThoseThatCompareEqual) {
  const int batch = GetParam();
  add(form.sorted, {"zed", "Middle"});
  // This read makes the first two entries go in, so the adds of the loop form a batch of their
  // own.
  ASSERT_EQ(form.sorted.ListCount(), 2);
  Strings middles{"Middle"}, as;
  for (int i = 0; i < batch; ++i) {
    // Starting at 2 skips "middle" and "Middle", the second of which is already in the list. The
    // variants run up to bits 61, which six letters can hold, so no two are alike and a wrong
    // order among equals would be seen.
    const std::string m = CaseVariant("middle", static_cast<unsigned>(i) + 2);
    const std::string a = CaseVariant("aaaaaaa", static_cast<unsigned>(i));
    form.sorted.AddItem(m);
    form.sorted.AddItem(a);
    middles.push_back(m);
    as.push_back(a);
  }
  Strings expected = as;
  expected.insert(expected.end(), middles.begin(), middles.end());
  expected.push_back("zed");
  EXPECT_EQ(Items(form.sorted), expected);
  EXPECT_EQ(shown().items, expected);
}

// Each step of the loop adds two entries, so the batches are 2, 16, 18, 40 and 120 long. Sixteen
// is the largest that the random test below counts as one by one, and 8 and 9 fall on either side
// of it.
INSTANTIATE_TEST_SUITE_P(BatchSizes, EqualEntriesTest, ::testing::Values(1, 8, 9, 20, 60));

TEST_F(ListBoxTest, TheSameTextTwiceKeepsBothInAddOrder) {
  add(form.sorted, {"b", "a", "b"});
  // The selection belongs to the entry and not to its text: the new "b" goes in at index 3, behind
  // both equals, and must not take the mark over.
  form.sorted.Selected(1, true);  // the first "b"
  form.sorted.AddItem("b");
  EXPECT_EQ(Items(form.sorted), (Strings{"a", "b", "b", "b"}));
  EXPECT_TRUE(form.sorted.Selected(1));
  EXPECT_FALSE(form.sorted.Selected(2));
  EXPECT_FALSE(form.sorted.Selected(3));
}

TEST_F(ListBoxTest, TheDefaultListKeepsAddOrder) {
  add(form.kept, {"b", "a", "B", "a", "ä"});
  EXPECT_EQ(Items(form.kept), (Strings{"b", "a", "B", "a", "ä"}));
  // Takes out the first "a" by its position; the equal one further down stays, and a later add
  // goes to the end.
  form.kept.RemoveItem(1);
  form.kept.AddItem("0");
  EXPECT_EQ(Items(form.kept), (Strings{"b", "B", "a", "ä", "0"}));
  EXPECT_FALSE(form.kept.Visible());
}

TEST_F(ListBoxTest, AnUnsortedWidgetShowsItsEntries) {
  add(form.single, {"z", "y"});
  // A list of single choice selects the entry its index points at.
  form.single.ListIndex(1);
  // A ListState holds the items, then the current index, then the selected indexes.
  EXPECT_EQ(shown("single"), (ListState{{"z", "y"}, 1, {1}}));
  form.single.ListIndex(-1);
  EXPECT_EQ(shown("single"), (ListState{{"z", "y"}, -1, {}}));
}

// The list sorts as the user's locale does.
struct LocaleCase {
  // The variables are consulted in this order: LC_ALL, then LC_COLLATE, then LANG. The first
  // usable one decides.
  const char* lc_all;
  const char* lc_collate;
  const char* lang;
  Strings added;
  Strings expected;
};

class ListLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ListLocaleTest, SortsInTheOrderOfTheEnvironmentsLocale) {
  const LocaleCase& c = GetParam();
  // Set before the runtime is built, because the runtime takes its sort order from it. That is
  // also why this suite does not derive from ListBoxTest, whose runtime already exists when the
  // test body starts.
  ScopedLocale locale(c.lc_all, c.lc_collate, c.lang);
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ListForm form{runtime};
  for (const std::string& s : c.added) form.sorted.AddItem(s);
  EXPECT_EQ(Items(form.sorted), c.expected);
}

// In the third case "C" in LC_ALL wins over the Swedish LC_COLLATE and still gives Japanese order,
// the same as with no locale at all.
INSTANTIATE_TEST_SUITE_P(
    Locales, ListLocaleTest,
    ::testing::Values(
        // Swedish puts "ä" after "z"; an empty LC_ALL is skipped.
        LocaleCase{"",
                   "sv_SE.UTF-8",
                   "de_DE.UTF-8",
                   {"zebra", "ärlig", "apple"},
                   {"apple", "zebra", "ärlig"}},
        LocaleCase{nullptr,
                   nullptr,
                   "de_DE.UTF-8",
                   {"zebra", "ärlig", "apple"},
                   {"apple", "ärlig", "zebra"}},
        // Japanese orders kanji by reading: 亜 (a) before 一 (ichi), unlike the root order.
        LocaleCase{"C", "sv_SE.UTF-8", nullptr, {"一", "亜"}, {"亜", "一"}},
        LocaleCase{nullptr, nullptr, nullptr, {"一", "亜"}, {"亜", "一"}}));

class ListCountTest : public ListBoxTest, public ::testing::WithParamInterface<const char*> {};

// 32767 is the largest signed 16-bit number. Beyond it ListCount() throws, while size() and List()
// go on working, and removing an entry brings the count back into range.
TEST_P(ListCountTest, MoreThan32767EntriesOverflowTheCount) {
  ListBox& list = std::string(GetParam()) == "kept" ? form.kept : form.sorted;
  for (int i = 0; i < 32767; ++i) list.AddItem("entry");
  EXPECT_EQ(list.ListCount(), 32767);
  list.AddItem("last");
  EXPECT_THROW(list.ListCount(), InvalidPropertyValue);
  EXPECT_EQ(list.size(), 32768);
  // "last" sorts after "entry", so it stands at the end of the sorted list as well as of the one
  // in add order.
  EXPECT_EQ(list.List(32767), "last");
  list.RemoveItem(0);
  EXPECT_EQ(list.ListCount(), 32767);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListCountTest, ::testing::Values("kept", "sorted"));

class ListIndexTest : public ListBoxTest, public ::testing::WithParamInterface<int> {};

// With a batch of 16 the index of "p" goes from 1 to 17, stays there while later and equal entries
// arrive, and drops to 16 when entry 0 goes. Removing the last entry leaves it alone; removing "p"
// itself gives -1 and not a neighbour.
TEST_P(ListIndexTest, FollowsItsEntryAndGoesWithIt) {
  const int batch = GetParam();
  EXPECT_EQ(form.sorted.ListIndex(), -1);
  add(form.sorted, {"m", "p"});
  form.sorted.ListIndex(1);
  add_numbered(form.sorted, "a", batch);  // before it
  EXPECT_EQ(form.sorted.ListIndex(), 1 + batch);
  EXPECT_EQ(form.sorted.List(form.sorted.ListIndex()), "p");
  add_numbered(form.sorted, "z", batch);  // after it
  add(form.sorted, {"P", "p"});           // equal to it: after it
  EXPECT_EQ(form.sorted.ListIndex(), 1 + batch);
  EXPECT_EQ(shown().current, 1 + batch);
  form.sorted.RemoveItem(0);
  EXPECT_EQ(form.sorted.ListIndex(), batch);
  form.sorted.RemoveItem(form.sorted.size() - 1);
  EXPECT_EQ(form.sorted.ListIndex(), batch);
  EXPECT_EQ(form.sorted.List(batch), "p");
  form.sorted.RemoveItem(batch);
  EXPECT_EQ(form.sorted.ListIndex(), -1);
  EXPECT_EQ(shown().current, -1);
}

// The sizes 16 and 17 lie on either side of the largest one-by-one batch.
INSTANTIATE_TEST_SUITE_P(BatchSizes, ListIndexTest, ::testing::Values(1, 16, 17, 40));

TEST_F(ListBoxTest, ClearLeavesNoEntryNoCurrentEntryNoSelection) {
  add(form.sorted, {"a", "b", "c"});
  form.sorted.ListIndex(2);
  form.sorted.Selected(1, true);
  form.flush_changes();
  form.sorted.AddItem("d");  // still waiting to go in
  // Clear has to drop the waiting "d" along with the entries already in the list, or the next read
  // would bring it back.
  form.sorted.Clear();
  EXPECT_EQ(form.sorted.ListCount(), 0);
  EXPECT_EQ(form.sorted.ListIndex(), -1);
  EXPECT_EQ(form.sorted.SelCount(), 0);
  EXPECT_EQ(shown(), ListState{});
}

TEST_F(ListBoxTest, IndexesOutsideTheListAreRefused) {
  add(form.sorted, {"a", "b"});
  form.sorted.ListIndex(1);
  form.sorted.Selected(0, true);
  for (long bad : {-1L, 2L, 1000L}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(form.sorted.Selected(bad), InvalidPropertyValue);
    EXPECT_THROW(form.sorted.Selected(bad, true), InvalidPropertyValue);
    EXPECT_THROW(form.sorted.RemoveItem(bad), InvalidPropertyValue);
    // Setting ListIndex to -1 is valid and means no current entry, so here -1 is left out and -2
    // takes its place further down. List() differs from the other calls: it answers a bad index
    // with an empty text instead of throwing.
    if (bad != -1) {
      EXPECT_THROW(form.sorted.ListIndex(bad), InvalidPropertyValue);
    }
    EXPECT_EQ(form.sorted.List(bad), "");
  }
  EXPECT_THROW(form.sorted.ListIndex(-2), InvalidPropertyValue);
  // None of the refused calls may have changed the entries, the current entry or the selection.
  EXPECT_EQ(CoreState(form.sorted), (ListState{{"a", "b"}, 1, {0}}));
  form.sorted.ListIndex(-1);
  EXPECT_EQ(form.sorted.ListIndex(), -1);
  // Entries added since the last read count as part of the list.
  form.sorted.AddItem("c");
  EXPECT_NO_THROW(form.sorted.Selected(2, true));
}

class RemoveSelectedTest : public ListBoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemoveSelectedTest, RemovesEverySelectedEntryAndKeepsTheOthersInOrder) {
  const int n = GetParam();
  add_numbered(form.sorted, "e", n);
  Strings kept;
  for (int i = 0; i < n; ++i) {
    if (i % 3 == 1)
      form.sorted.Selected(i, true);
    else
      kept.push_back(form.sorted.List(i));
  }
  form.sorted.ListIndex(n - 1);  // n - 1 is kept: its place moves up
  const std::string current = form.sorted.List(n - 1);
  // Sends the selection to the widget first, so the removal has to be carried over to entries that
  // are already shown.
  form.flush_changes();

  EXPECT_EQ(form.sorted.RemoveSelected(), n / 3);
  EXPECT_EQ(Items(form.sorted), kept);
  EXPECT_EQ(form.sorted.SelCount(), 0);
  EXPECT_EQ(form.sorted.List(form.sorted.ListIndex()), current);
  EXPECT_EQ(shown(), CoreState(form.sorted));
  EXPECT_EQ(form.sorted.RemoveSelected(), 0);
  EXPECT_EQ(Items(form.sorted), kept);
}

// A size must not leave 2 when divided by 3. The test selects entries 1, 4, 7 and so on, which
// makes n / 3 of them and keeps entry n - 1 just for remainders 0 and 1; with 5 it would select
// two entries, the current one included.
INSTANTIATE_TEST_SUITE_P(Sizes, RemoveSelectedTest, ::testing::Values(4, 9, 60, 300));

// The current entry goes with the removal and no neighbour takes its place, unlike the case above,
// where it survives and merely moves.
TEST_F(ListBoxTest, RemovingTheSelectedCurrentEntryLeavesNoCurrentEntry) {
  add(form.sorted, {"a", "b", "c"});
  form.sorted.Selected(1, true);
  form.sorted.ListIndex(1);
  EXPECT_EQ(form.sorted.RemoveSelected(), 1);
  EXPECT_EQ(CoreState(form.sorted), (ListState{{"a", "c"}, -1, {}}));
  EXPECT_EQ(shown(), CoreState(form.sorted));
}

// The user's presses and keys on an extended-selection list of ten entries.
struct Act {
  // Leaving out `shift` means that no modifier is held. A press with index -1 lands below the last
  // entry.
  enum Kind { Press, Key } kind;
  int code;  // the entry pressed, or the key
  int shift = 0;
};
Act Press(int index, int shift = 0) { return {Act::Press, index, shift}; }
Act Key(int code, int shift = 0) { return {Act::Key, code, shift}; }

// The acts run in order on one list, and just the state after the last of them is compared.
struct SelectionCase {
  const char* name;
  std::vector<Act> acts;
  long current;
  std::vector<long> selected;
};

class SelectionTest : public ListBoxTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, SelectsAsTheUserAsked) {
  const SelectionCase& c = GetParam();
  add_numbered(form.sorted, "e", 30);
  HeadlessControl& w = widget();
  // Set before the keys are played, since the page keys go by the number of visible rows. All
  // thirty entries are there, with ten visible at a time.
  w.rows = 10;  // a page is nine entries
  // Presses go by the widget's own items, so these have to be sent before the first act.
  form.flush_changes();
  for (const Act& a : c.acts) {
    if (a.kind == Act::Press)
      w.press_item(a.code, a.shift);
    else
      EXPECT_TRUE(w.key(a.code, a.shift)) << "key " << a.code;
  }
  const ListState core = CoreState(form.sorted);
  EXPECT_EQ(core.current, c.current);
  EXPECT_EQ(core.selected, c.selected);
  // The handler's end brought the widget up to date.
  EXPECT_EQ(WidgetState(w), core);
}

constexpr int kShift = kShiftMask;
constexpr int kCtrl = kCtrlMask;
constexpr int kBoth = kShiftMask | kCtrlMask;

// The cases turn on the anchor, the fixed end of a range. A plain press selects alone and sets it;
// Ctrl toggles one entry and moves it there; Shift replaces the selection with the range from the
// anchor and leaves the anchor alone; both together add that range. So 2, Ctrl 5, Shift 7 gives 5
// to 7, without the 2. A press below the last entry changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Mouse, SelectionTest,
    ::testing::Values(
        SelectionCase{"Click", {Press(2)}, 2, {2}},
        SelectionCase{"ClickClearsTheRest", {Press(2), Press(3, kCtrl), Press(7)}, 7, {7}},
        SelectionCase{"ShiftClickDown", {Press(2), Press(5, kShift)}, 5, {2, 3, 4, 5}},
        SelectionCase{"ShiftClickUp", {Press(5), Press(2, kShift)}, 2, {2, 3, 4, 5}},
        SelectionCase{"ShiftClickKeepsTheAnchor",
                      {Press(2), Press(5, kShift), Press(0, kShift)},
                      0,
                      {0, 1, 2}},
        SelectionCase{
            "ShiftClickClearsTheRest", {Press(9), Press(2, kCtrl), Press(4, kShift)}, 4, {2, 3, 4}},
        SelectionCase{"CtrlClickAdds", {Press(2), Press(5, kCtrl)}, 5, {2, 5}},
        SelectionCase{"CtrlClickToggles", {Press(2), Press(2, kCtrl)}, 2, {}},
        SelectionCase{
            "CtrlClickMovesTheAnchor", {Press(2), Press(5, kCtrl), Press(7, kShift)}, 7, {5, 6, 7}},
        SelectionCase{"CtrlShiftClickAddsTheRange",
                      {Press(1), Press(5, kCtrl), Press(7, kBoth)},
                      7,
                      {1, 5, 6, 7}},
        SelectionCase{"ShiftClickWithoutAnAnchor", {Press(4, kShift)}, 4, {4}},
        SelectionCase{"PressBelowTheLastEntry", {Press(3), Press(-1)}, 3, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A page down from 3 lands on 12, while one from 25 would reach 34 and stops at 29. Ctrl with a
// moving key changes the current entry but neither the selection nor the anchor; Ctrl and space
// then toggle the entry and set the anchor there. That is why, in the anchor case, Shift and Down
// from 5 select 5 and 6 and drop the 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionTest,
    ::testing::Values(
        SelectionCase{"DownWithoutACurrentEntry", {Key(kKeyDown)}, 0, {0}},
        SelectionCase{"Down", {Press(3), Key(kKeyDown)}, 4, {4}},
        SelectionCase{"Up", {Press(3), Press(6, kCtrl), Key(kKeyUp)}, 5, {5}},
        SelectionCase{"UpAtTheTop", {Press(0), Key(kKeyUp)}, 0, {0}},
        SelectionCase{"DownAtTheBottom", {Press(29), Key(kKeyDown)}, 29, {29}},
        SelectionCase{"Home", {Press(3), Key(kKeyHome)}, 0, {0}},
        SelectionCase{"End", {Press(3), Key(kKeyEnd)}, 29, {29}},
        SelectionCase{"PageDown", {Press(3), Key(kKeyPageDown)}, 12, {12}},
        SelectionCase{"PageDownAtTheBottom", {Press(25), Key(kKeyPageDown)}, 29, {29}},
        SelectionCase{"PageUp", {Press(12), Key(kKeyPageUp)}, 3, {3}},
        SelectionCase{"PageUpAtTheTop", {Press(3), Key(kKeyPageUp)}, 0, {0}},
        SelectionCase{"ShiftExtendsFromTheAnchor",
                      {Press(3), Key(kKeyDown, kShift), Key(kKeyDown, kShift)},
                      5,
                      {3, 4, 5}},
        SelectionCase{"ShiftBackAcrossTheAnchor",
                      {Press(3), Key(kKeyDown, kShift), Key(kKeyUp, kShift), Key(kKeyUp, kShift)},
                      2,
                      {2, 3}},
        SelectionCase{"ShiftEnd", {Press(27), Key(kKeyEnd, kShift)}, 29, {27, 28, 29}},
        SelectionCase{"ShiftHome", {Press(2), Key(kKeyHome, kShift)}, 0, {0, 1, 2}},
        SelectionCase{"ShiftPageDown",
                      {Press(1), Key(kKeyPageDown, kShift)},
                      10,
                      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        SelectionCase{"CtrlMovesOnlyTheFocusMark",
                      {Press(3), Key(kKeyDown, kCtrl), Key(kKeyDown, kCtrl)},
                      5,
                      {3}},
        SelectionCase{"CtrlEnd", {Press(3), Key(kKeyEnd, kCtrl)}, 29, {3}},
        SelectionCase{"CtrlSpaceToggles",
                      {Press(3), Key(kKeyDown, kCtrl), Key(kKeyDown, kCtrl), Key(kKeySpace, kCtrl)},
                      5,
                      {3, 5}},
        SelectionCase{
            "CtrlSpaceTwice", {Press(3), Key(kKeySpace, kCtrl), Key(kKeySpace, kCtrl)}, 3, {3}},
        SelectionCase{"CtrlSpaceMovesTheAnchor",
                      {Press(3), Key(kKeyDown, kCtrl), Key(kKeyDown, kCtrl), Key(kKeySpace, kCtrl),
                       Key(kKeyDown, kShift)},
                      6,
                      {5, 6}},
        // Without an anchor the range starts where the keys start, and stays there.
        SelectionCase{"ShiftWithoutAnAnchor",
                      {Key(kKeyDown, kShift), Key(kKeyDown, kShift), Key(kKeyDown, kShift)},
                      2,
                      {0, 1, 2}},
        SelectionCase{
            "ArrowAfterCtrlSelectsAlone", {Press(3), Press(8, kCtrl), Key(kKeyDown)}, 9, {9}}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen reader's requests: each is the click a user would make for it,
// and the answer says whether the selection is now as asked.
struct RequestCase {
  // One request, the presses that come before it and the state it should leave. Requests about the
  // whole list carry the index -1.
  const char* name;
  const char* list;  // "sorted": extended selection, 30 entries; "single": 6
  std::vector<Act> before;
  SelectionChange request;
  int index;
  bool answer;
  long current;
  std::vector<long> selected;
  int clicks;  // how often the list's Click ran for the request
};

class SelectionChangeTest : public ListBoxTest,
                            public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SelectionChangeTest, IsDoneAsTheUsersClicksAndAnsweredTruly) {
  const RequestCase& c = GetParam();
  ListBox& list = std::string(c.list) == "single" ? form.single : form.sorted;
  add_numbered(list, "e", &list == &form.single ? 6 : 30);
  HeadlessControl& w = widget(c.list);
  for (const Act& a : c.before) w.press_item(a.code, a.shift);
  int clicks = 0;
  // Attached after the preparing presses, so that just the clicks caused by the request are
  // counted.
  list.Click = [&clicks] { ++clicks; };
  // The answer is checked together with the state: where a refusal is expected, the selection must
  // be untouched and no click may have run.
  EXPECT_EQ(w.request_selection(c.request, c.index), c.answer);
  const ListState core = CoreState(list);
  EXPECT_EQ(core.current, c.current);
  EXPECT_EQ(core.selected, c.selected);
  EXPECT_EQ(clicks, c.clicks);
  EXPECT_EQ(WidgetState(w), core);
}

// The indexes 0 to n - 1, for a selection of the whole list.
std::vector<long> Upto(long n) {
  std::vector<long> all(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
  return all;
}

using R = SelectionChange;

// Selecting all takes two clicks, a plain one on the first entry and a Shift one on the last,
// which leaves 29 current. Clearing takes one Ctrl click for each selected entry in ascending
// order, so 2, 5 and 9 give three clicks with 9 current. Clearing an empty selection is answered
// true without a click, whereas deselecting an entry that is not selected is answered false.
INSTANTIATE_TEST_SUITE_P(
    Assistive, SelectionChangeTest,
    ::testing::Values(
        RequestCase{"SelectIsAPlainClick",
                    "sorted",
                    {Press(2), Press(5, kCtrl)},
                    R::Select,
                    7,
                    true,
                    7,
                    {7},
                    1},
        RequestCase{"SelectTheSelectedAlone",
                    "sorted",
                    {Press(2), Press(5, kCtrl)},
                    R::Select,
                    5,
                    true,
                    5,
                    {5},
                    1},
        RequestCase{"SelectPastTheEnd", "sorted", {Press(2)}, R::Select, 30, false, 2, {2}, 0},
        RequestCase{"DeselectIsACtrlClick",
                    "sorted",
                    {Press(2), Press(5, kCtrl)},
                    R::Deselect,
                    2,
                    true,
                    2,
                    {5},
                    1},
        RequestCase{
            "DeselectWhatIsNotSelected", "sorted", {Press(2)}, R::Deselect, 3, false, 2, {2}, 0},
        RequestCase{"SelectAllClicksTheFirstAndShiftClicksTheLast",
                    "sorted",
                    {Press(4)},
                    R::SelectAll,
                    -1,
                    true,
                    29,
                    Upto(30),
                    2},
        RequestCase{"ClearCtrlClicksEachSelected",
                    "sorted",
                    {Press(2), Press(5, kCtrl), Press(9, kCtrl)},
                    R::Clear,
                    -1,
                    true,
                    9,
                    {},
                    3},
        RequestCase{"ClearWithNothingSelected", "sorted", {}, R::Clear, -1, true, -1, {}, 0},
        RequestCase{"SingleSelect", "single", {Press(1)}, R::Select, 3, true, 3, {3}, 1},
        RequestCase{"SingleKeepsItsChoice", "single", {Press(1)}, R::Deselect, 1, false, 1, {1}, 0},
        RequestCase{"SingleCannotClear", "single", {Press(1)}, R::Clear, -1, false, 1, {1}, 0},
        RequestCase{
            "SingleCannotSelectAll", "single", {Press(1)}, R::SelectAll, -1, false, 1, {1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListBoxTest, WithoutAnAnchorARangeStartsAtTheCurrentEntry) {
  add_numbered(form.sorted, "e", 10);
  HeadlessControl& w = widget();
  // The anchor's entry goes; the current entry stays.
  w.press_item(2);
  // Ctrl moves the current entry to 4 and leaves the anchor at 2. When entry 2 goes, the list has
  // no anchor and the current entry is now 3.
  w.key(kKeyDown, kCtrlMask);
  w.key(kKeyDown, kCtrlMask);
  form.sorted.RemoveItem(2);
  ASSERT_EQ(form.sorted.ListIndex(), 3);
  // The first step has to fix the anchor at 3. If the range started from the current entry at each
  // step, the second would select 4 and 5 instead of 3 to 5.
  w.key(kKeyDown, kShiftMask);
  w.key(kKeyDown, kShiftMask);
  EXPECT_EQ(CoreState(form.sorted).selected, (std::vector<long>{3, 4, 5}));
  // The current entry set from code, then a shift-click.
  form.sorted.RemoveItem(3);
  // Removing entry 3 took away the anchor once more, so the range starts at the current entry,
  // here 1, and must still start there for the second press.
  form.sorted.ListIndex(1);
  w.press_item(4, kShiftMask);
  w.press_item(5, kShiftMask);
  EXPECT_EQ(CoreState(form.sorted).selected, (std::vector<long>{1, 2, 3, 4, 5}));
}

class AnchorTest : public ListBoxTest, public ::testing::WithParamInterface<int> {};

TEST_P(AnchorTest, TheAnchorFollowsItsEntry) {
  const int batch = GetParam();
  add_numbered(form.sorted, "m", 6);
  HeadlessControl& w = widget();
  w.press_item(2);  // "m02" is the anchor
  // The batch moves "m02" to batch + 2, and "M02" goes in behind it at batch + 3, which puts "m03"
  // at batch + 4. Once that is removed, "m05" stands at batch + 5, the entry pressed below.
  add_numbered(form.sorted, "a", batch);
  form.sorted.AddItem("M02");             // equal to it: after it
  form.sorted.RemoveItem(batch + 3 + 1);  // "m03", after it
  // The press goes by the widget's positions, so the widget must have the adds and the removal
  // first.
  form.flush_changes();
  w.press_item(batch + 5, kShiftMask);  // "m05"
  Strings selected;
  for (long i : CoreState(form.sorted).selected) selected.push_back(form.sorted.List(i));
  EXPECT_EQ(selected, (Strings{"m02", "M02", "m04", "m05"}));
}

// "M02" goes in with the batch, so the runs of waiting adds are 2, 16, 18 and 51 long.
INSTANTIATE_TEST_SUITE_P(BatchSizes, AnchorTest, ::testing::Values(1, 15, 17, 50));

TEST_F(ListBoxTest, KeysThatAreNotTheListsAreLeftAlone) {
  add(form.sorted, {"a", "b"});
  HeadlessControl& w = widget();
  w.press_item(1);
  // The unary plus turns each constant into a plain integer, so the list has one element type
  // together with 65.
  for (int code : {+kKeyTab, +kKeyReturn, +kKeyEscape, +kKeyLeft, +kKeyRight, 65}) {
    // A false answer says that the list did not take the key; its current entry and selection must
    // stay as they were.
    EXPECT_FALSE(w.key(code)) << code;
    EXPECT_FALSE(w.key(code, kShift)) << code;
  }
  EXPECT_EQ(CoreState(form.sorted), (ListState{{"a", "b"}, 1, {1}}));
}

// With no entry to move to, even an arrow key is not taken, and no current entry appears.
TEST_F(ListBoxTest, AnEmptyListIgnoresTheKeys) {
  HeadlessControl& w = widget();
  EXPECT_FALSE(w.key(kKeyDown));
  EXPECT_EQ(form.sorted.ListIndex(), -1);
}

// A page is one entry less than the rows shown: with 4 rows it leads from 0 to 3. With a single
// row that would be 0, so at least one entry is moved, from 3 to 4.
TEST_F(ListBoxTest, PagesAreAsLongAsTheWidgetShows) {
  add_numbered(form.sorted, "e", 30);
  HeadlessControl& w = widget();
  w.rows = 4;
  w.press_item(0);
  w.key(kKeyPageDown);
  EXPECT_EQ(form.sorted.ListIndex(), 3);
  w.rows = 1;  // still a page of one
  w.key(kKeyPageDown);
  EXPECT_EQ(form.sorted.ListIndex(), 4);
}

// Shift and Ctrl have no effect on a list of single choice: each press or key selects the entry it
// lands on and drops the one before. Selecting from code does the same.
TEST_F(ListBoxTest, ASingleSelectionListSelectsOneEntryOnly) {
  add(form.single, {"a", "b", "c", "d", "e", "f"});
  HeadlessControl& w = widget("single");
  w.press_item(2);
  w.press_item(4, kShift);
  EXPECT_EQ(CoreState(form.single).selected, (std::vector<long>{4}));
  w.press_item(1, kCtrl);
  EXPECT_EQ(CoreState(form.single).selected, (std::vector<long>{1}));
  w.key(kKeyDown, kShift);
  EXPECT_EQ(CoreState(form.single).selected, (std::vector<long>{2}));
  form.single.Selected(5, true);
  EXPECT_EQ(CoreState(form.single).selected, (std::vector<long>{5}));
  EXPECT_EQ(WidgetState(w).selected, (std::vector<long>{2}));  // not flushed yet
  EXPECT_EQ(shown("single"), CoreState(form.single));
}

TEST_F(ListBoxTest, TheEndOfAHandlerShowsTheList) {
  add(form.sorted, {"d", "c", "b", "a"});
  // Sorted, the list is a, b, c, d, and the two presses select b and c. The handler removes them
  // and adds two entries, but does not flush; the widget is read directly below, so it must have
  // been updated when the handler ended. The current entry was c, hence the -1.
  form.remove.Click = [this] {
    form.sorted.RemoveSelected();
    form.sorted.AddItem("bb");
    form.sorted.AddItem("0");
  };
  HeadlessControl& w = widget();
  w.press_item(1);
  w.press_item(2, kShiftMask);
  widget("remove").click();
  EXPECT_EQ(WidgetState(w), (ListState{{"0", "a", "bb", "d"}, -1, {}}));
  form.feed.Enabled(true);
  // 100 is the timer's interval, so its handler runs once: 4 entries become 24, and the last one,
  // 23, is current.
  backend.advance(100);
  EXPECT_EQ(w.items.size(), 24u);
  EXPECT_EQ(WidgetState(w), CoreState(form.sorted));
  EXPECT_EQ(w.current, 23);
}

TEST_F(ListBoxTest, AUserPressSeesEntriesAddedSinceTheLastRead) {
  add(form.sorted, {"b", "d"});
  form.flush_changes();
  form.sorted.AddItem("a");
  form.flush_changes();  // the widget now shows a, b, d
  HeadlessControl& w = widget();
  // Index 0 is "a" as the widget shows it. The list has to mean the same entry, although "a" came
  // in after the others.
  w.press_item(0);
  EXPECT_EQ(CoreState(form.sorted), (ListState{{"a", "b", "d"}, 0, {0}}));
}

// Random adds, reads and removals against a reference that puts each added
// entry in at its upper bound, one at a time.
class ReferenceList {
 public:
  void add(std::string text, std::string key) {
    // upper_bound gives the first entry whose key is greater, so a new entry lands behind its
    // equals: adding c to a, c, c puts it at index 3.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), key,
                                     [](const std::string& k, const E& e) { return k < e.key; });
    // Worked out before the insertion, which makes the iterator invalid.
    const long index = at - entries_.begin();
    entries_.insert(at, E{std::move(text), std::move(key), false});
    // The current entry moves down when the new one goes in at or before its place. With -1, no
    // current entry, the condition cannot hold.
    if (current_ >= index) ++current_;
  }
  void remove(long index) {
    entries_.erase(entries_.begin() + index);
    // The current entry is lost with its own entry and moves up by one when an earlier one goes.
    if (current_ == index)
      current_ = -1;
    else if (current_ > index)
      --current_;
  }
  long remove_selected() {
    long removed = 0;
    // Runs from the end, so a removal does not shift the entries still to be visited.
    for (long i = size() - 1; i >= 0; --i)
      if (entries_[i].selected) remove(i), ++removed;
    return removed;
  }
  void select(long index, bool v) { entries_[index].selected = v; }
  void set_current(long index) { current_ = index; }
  long size() const { return static_cast<long>(entries_.size()); }
  // Puts the model into the same form that CoreState and WidgetState give, so that whole states
  // can be compared.
  ListState state() const {
    ListState s;
    for (long i = 0; i < size(); ++i) {
      s.items.push_back(entries_[i].text);
      if (entries_[i].selected) s.selected.push_back(i);
    }
    s.current = current_;
    return s;
  }

 private:
  struct E {
    std::string text, key;
    bool selected;
  };
  // Kept in ascending order of key at all times, which the search in add() relies on.
  std::vector<E> entries_;
  long current_ = -1;
};

class ListPropertyTest : public ListBoxTest, public ::testing::WithParamInterface<unsigned> {};

// Each operation is applied to the list and to the model alike. Comparisons come at random points,
// so adds pile up to different lengths before something makes them go in.
TEST_P(ListPropertyTest, MatchesOneByOneInsertionAtTheUpperBound) {
  std::mt19937 rng(GetParam());
  // Gives 0 to n - 1, so n must be above zero; the operations that pick an existing entry check
  // for an empty list first.
  auto below = [&](long n) { return static_cast<long>(rng() % static_cast<unsigned long>(n)); };
  // Chosen so that keys collide often: words differing in accents, kana of both kinds, kanji and
  // the empty text. CaseVariant then adds texts that differ but compare equal.
  const Strings words{"resume", "résumé", "resumé", "banana", "apples", "zzz", "Äpfel",
                      "äpfel",  "あいう", "アイウ", "亜",     "一",     ""};
  auto text = [&] {
    const std::string& w = words[below(static_cast<long>(words.size()))];
    return CaseVariant(w, static_cast<unsigned>(rng()));
  };
  ReferenceList ref;
  // Creates the window before the first operation, so the changes go to a widget that already
  // exists.
  widget();
  for (int op = 0; op < 400; ++op) {
    SCOPED_TRACE("operation " + std::to_string(op));
    // 0 to 3 add entries, which keeps the list growing on the whole. On an empty list 4, 5 and 6
    // find nothing to work on and fall through to the last branch, a full comparison.
    const long kind = below(10);
    if (kind < 4) {
      // Mostly a few at a time, now and then more than the one-by-one limit.
      const long n = below(4) == 0 ? 17 + below(40) : 1 + below(16);
      // The short runs have 1 to 16 entries and the long ones 17 to 56, so both ways in are used.
      for (long i = 0; i < n; ++i) {
        const std::string t = text();
        form.sorted.AddItem(t);
        // The model gets its key from the runtime's own collator, so a difference points to the
        // placing of entries and not to the sort order.
        ref.add(t, runtime.collator().sort_key(t));
      }
    } else if (kind == 4 && ref.size() > 0) {
      const long i = below(ref.size());
      form.sorted.RemoveItem(i);
      ref.remove(i);
    } else if (kind == 5 && ref.size() > 0) {
      // The range runs from -1 to the last index, so having no current entry is tried too: with 3
      // entries it gives -1 to 2.
      const long i = below(ref.size() + 1) - 1;
      form.sorted.ListIndex(i);
      ref.set_current(i);
    } else if (kind == 6 && ref.size() > 0) {
      const long i = below(ref.size());
      // True two times out of three, so that a selection builds up for RemoveSelected to work on.
      const bool v = below(3) != 0;
      form.sorted.Selected(i, v);
      ref.select(i, v);
    } else if (kind == 7) {
      ASSERT_EQ(form.sorted.RemoveSelected(), ref.remove_selected());
    } else if (kind == 8) {
      // Reading the count makes waiting adds go in without comparing the rest, which splits the
      // runs at further places.
      ASSERT_EQ(form.sorted.ListCount(), ref.size());
    } else {
      ASSERT_EQ(CoreState(form.sorted), ref.state());
      ASSERT_EQ(shown(), ref.state());
    }
  }
  // The last operation may have been a change, so the states are compared once more at the end.
  EXPECT_EQ(CoreState(form.sorted), ref.state());
  EXPECT_EQ(shown(), ref.state());
}

// The end of the range is not included: the seeds are 1 to 12, and each repeats the same sequence
// of operations on every run.
INSTANTIATE_TEST_SUITE_P(Seeds, ListPropertyTest, ::testing::Range(1u, 13u));

}  // namespace
}  // namespace toolkit
