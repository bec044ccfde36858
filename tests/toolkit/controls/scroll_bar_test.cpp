/*
 * Drives a horizontal scroll bar from three sides, namely code setting its properties, a user's
 * scroll and key presses, and checks that the bar, its headless widget and its Change handler
 * agree after each. The form owns the bar and logs the value at each Change, so a test compares
 * that log with the values it expects. Tests that alter the range or the start value first clear
 * the log, because narrowing the range can itself move the value and run Change.
 */
#include "toolkit/controls/scroll_bar.h"

#include <gtest/gtest.h>

#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/key_codes.h"
#include "toolkit/property_error.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

class ScrollForm : public Form {
 public:
  explicit ScrollForm(Runtime& rt)
      : Form(rt, {.geometry = {0, 0, 6000, 3000}, .Caption = "scroll"}) {
    // Attached only once the bar exists with its design value of 20, so the log starts empty. It
    // reads the value back from the bar, which shows that the new value is already in place when
    // Change runs.
    bar.Change = [this] { changes.push_back(bar.Value()); };
  }
  HScrollBar bar{*this,
                 "bar",
                 {.geometry = {120, 120, 4000, 255},
                  .TabIndex = 0,
                  .AccessibleName = "speed",
                  .Min = 10,
                  .Max = 50,
                  .Value = 20,
                  .SmallChange = 2,
                  .LargeChange = 8}};
  std::vector<int> changes;
};

class ScrollBarTest : public ::testing::Test {
 protected:
  // Touching the form loads it, which creates the window without showing it; before that there is
  // no window at index 0 and at() would throw. The reference is to the live widget, so a test can
  // keep it and see later updates.
  HeadlessControl& widget() {
    form.touch();
    return *backend.windows().at(0)->control("bar");
  }

  // Declaration order matters: the runtime refers to the backend and the form to the runtime, so
  // each must be built after, and destroyed before, what it uses.
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  ScrollForm form{runtime};
};

TEST_F(ScrollBarTest, TheWidgetShowsTheDesign) {
  const HeadlessControl& w = widget();
  EXPECT_EQ(w.design.accessible_name, "speed");
  EXPECT_EQ((std::vector<int>{w.min, w.max, w.small_change, w.large_change, w.value}),
            (std::vector<int>{10, 50, 2, 8, 20}));
}

struct RangeCase {
  int min, max;
  std::vector<int> refused, accepted;
};

class ScrollRangeTest : public ScrollBarTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ScrollRangeTest, AValueOutsideTheRangeIsRefusedAndChangesNothing) {
  const RangeCase& c = GetParam();
  form.bar.Min(c.min);
  form.bar.Max(c.max);
  // Read after both ends are set, since they may have moved the design value of 20: for -30 to -10
  // it is now -10, and for 100 and 0 it is 50, pushed there while Max was still 50.
  const int before = form.bar.Value();
  form.changes.clear();
  for (int v : c.refused) {
    EXPECT_THROW(form.bar.Value(v), InvalidPropertyValue) << v;
    EXPECT_EQ(form.bar.Value(), before);
    EXPECT_EQ(widget().value, before);
  }
  EXPECT_TRUE(form.changes.empty());
  for (int v : c.accepted) {
    form.bar.Value(v);
    EXPECT_EQ(form.bar.Value(), v);
    EXPECT_EQ(widget().value, v);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ScrollRangeTest,
                         ::testing::Values(RangeCase{10, 50, {9, 51, -1, 32767}, {10, 50, 33}},
                                           RangeCase{0, 0, {-1, 1}, {0}},
                                           // Min above Max: the range lies between them.
                                           RangeCase{100, 0, {-1, 101}, {0, 100, 7}},
                                           RangeCase{-30, -10, {-31, -9, 0}, {-30, -10}}));

TEST_F(ScrollBarTest, ChangeRunsOncePerNewValueFromCode) {
  form.bar.Value(30);
  form.bar.Value(30);
  form.bar.Value(31);
  EXPECT_EQ(form.changes, (std::vector<int>{30, 31}));
}

TEST_F(ScrollBarTest, TheUsersScrollIsAWholeValueWithinTheRange) {
  HeadlessControl& w = widget();
  w.scroll_to(44);
  w.scroll_to(44);
  // Lands on 50, the Max. The repeated 44 before it adds no entry to the log.
  w.scroll_to(1000);  // dragged past the end
  EXPECT_EQ(form.bar.Value(), 50);
  // A backend that reports beyond the range is brought within it.
  w.events.scrolled(-5);
  EXPECT_EQ(form.bar.Value(), 10);
  EXPECT_EQ(form.changes, (std::vector<int>{44, 50, 10}));
  EXPECT_EQ(w.value, 10);
}

TEST_F(ScrollBarTest, ANewEndOfTheRangeBringsTheValueInside) {
  // The value of 20 is now below the range of 25 to 50, so it moves up to 25 and Change runs.
  form.bar.Min(25);
  EXPECT_EQ(form.bar.Value(), 25);
  // 25 is still an end of the range, so the value stays and Change does not run.
  form.bar.Max(22);  // now 22 to 25
  EXPECT_EQ(form.bar.Value(), 25);
  form.bar.Min(-5);  // now -5 to 22
  EXPECT_EQ(form.bar.Value(), 22);
  EXPECT_EQ(form.changes, (std::vector<int>{25, 22}));
  const HeadlessControl& w = widget();
  EXPECT_EQ((std::vector<int>{w.min, w.max, w.value}), (std::vector<int>{-5, 22, 22}));
}

TEST_F(ScrollBarTest, ChangesBelowOneAreRefused) {
  for (int bad : {0, -1}) {
    EXPECT_THROW(form.bar.SmallChange(bad), InvalidPropertyValue);
    EXPECT_THROW(form.bar.LargeChange(bad), InvalidPropertyValue);
  }
  EXPECT_EQ(form.bar.SmallChange(), 2);
  EXPECT_EQ(form.bar.LargeChange(), 8);
  form.bar.SmallChange(1);
  form.bar.LargeChange(40);
  EXPECT_EQ(widget().small_change, 1);
  EXPECT_EQ(widget().large_change, 40);
}

struct KeyCase {
  const char* name;
  int min, max, start;
  std::vector<int> keys;
  std::vector<int> values;  // after each key
};

class ScrollKeyTest : public ScrollBarTest, public ::testing::WithParamInterface<KeyCase> {};

// Each key moves the bar as its arrows and its trough do, and runs Change for
// each new value; at an end, a key towards it changes nothing and is still
// the bar's (the focus stays).
TEST_P(ScrollKeyTest, MovesTheBarAndRunsChangeAsAClickWould) {
  const KeyCase& c = GetParam();
  form.bar.Min(c.min);
  form.bar.Max(c.max);
  // Set after the range: with Min 50 and Max 10, a start of 20 set first would be pushed to 50 by
  // the new Min.
  form.bar.Value(c.start);
  form.changes.clear();
  HeadlessControl& w = widget();
  std::vector<int> values;
  std::vector<int> changes;
  for (int key : c.keys) {
    EXPECT_TRUE(w.key(key)) << key;
    values.push_back(form.bar.Value());
    // Builds the expected log from the values seen, adding one only when it differs from the one
    // before, or from the start for the first. Values of 50, 50, 10, 10 from a start of 20 give
    // 50, 10.
    if (changes.empty() ? values.back() != c.start : values.back() != changes.back())
      changes.push_back(values.back());
    EXPECT_EQ(w.value, form.bar.Value()) << "the widget shows it";
  }
  EXPECT_EQ(values, c.values);
  EXPECT_EQ(form.changes, changes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeyTest,
    ::testing::Values(
        KeyCase{"Arrows",
                10,
                50,
                20,
                {kKeyRight, kKeyRight, kKeyLeft, kKeyDown, kKeyUp, kKeyUp},
                {22, 24, 22, 24, 22, 20}},
        KeyCase{"Pages", 10, 50, 20, {kKeyPageDown, kKeyPageDown, kKeyPageUp}, {28, 36, 28}},
        KeyCase{"Ends", 10, 50, 20, {kKeyEnd, kKeyEnd, kKeyHome, kKeyHome}, {50, 50, 10, 10}},
        // A step past an end stops at it.
        KeyCase{"PastTheEnds",
                10,
                50,
                47,
                {kKeyPageDown, kKeyRight, kKeyHome, kKeyPageUp, kKeyLeft},
                {50, 50, 10, 10, 10}},
        // Min above Max: Left still goes towards Min, Home to it.
        KeyCase{"MinAboveMax",
                50,
                10,
                20,
                {kKeyLeft, kKeyPageUp, kKeyRight, kKeyHome, kKeyEnd},
                {22, 30, 28, 50, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, OtherKeysAreNotTheBars) {
  HeadlessControl& w = widget();
  // The braces make every entry an int, as the list needs a single element type and 'A' is a char.
  for (int key : {int{kKeyTab}, int{kKeyReturn}, int{kKeyEscape}, int{kKeySpace}, int{'A'}})
    EXPECT_FALSE(w.key(key)) << key;
  EXPECT_EQ(form.bar.Value(), 20);
  EXPECT_TRUE(form.changes.empty());
}

}  // namespace
}  // namespace toolkit
