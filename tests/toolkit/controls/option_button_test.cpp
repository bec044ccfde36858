/*
 * Drives option buttons on a form and inside a frame through a headless backend, and checks that
 * each container keeps its own single choice. Choices come either from code, by setting Value, or
 * from the user, by clicking the widget. After each one the tests compare three views: the values
 * the controls report, the checked flags of the widgets, and the names the Click handlers
 * recorded. The last tests follow the focus as Tab and Shift+Tab move through the groups.
 */
#include "toolkit/controls/option_button.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "toolkit/command_button.h"
#include "toolkit/form.h"
#include "toolkit/frame.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/key_codes.h"
#include "toolkit/runtime.h"

namespace toolkit {
namespace {

// Three options on the form, two in a frame, and a button after them.
class OptionForm : public Form {
 public:
  // The options are members with initializers of their own, so they are fully built before this
  // body hooks up their handlers.
  explicit OptionForm(Runtime& rt) : Form(rt, {.geometry = {0, 0, 6000, 6000}, .Caption = "opts"}) {
    for (OptionButton* o : all()) o->Click = [this, o] { clicks.push_back(o->Name()); };
  }
  OptionButton a{*this, "a", {.geometry = {120, 120, 1500, 300}, .TabIndex = 0, .Caption = "A"}};
  OptionButton b{*this, "b", {.geometry = {120, 480, 1500, 300}, .TabIndex = 1, .Caption = "B"}};
  OptionButton c{*this, "c", {.geometry = {120, 840, 1500, 300}, .TabIndex = 2, .Caption = "C"}};
  Frame frame{*this, "frame", {.geometry = {2000, 120, 3000, 1500}, .Caption = "F"}};
  // Starts chosen, so the frame's group has a choice from the outset while the form's group has
  // none.
  OptionButton x{
      *this,
      "x",
      {.geometry = {120, 300, 1500, 300}, .Container = &frame, .TabIndex = 3, .Value = true}};
  OptionButton y{
      *this, "y", {.geometry = {120, 660, 1500, 300}, .Container = &frame, .TabIndex = 4}};
  CommandButton ok{
      *this, "ok", {.geometry = {120, 3000, 1200, 400}, .TabIndex = 5, .Caption = "OK"}};

  // This order fixes the order of the letters in chosen() and checked(): a with x reads "ax",
  // whichever was chosen first.
  std::vector<OptionButton*> all() { return {&a, &b, &c, &x, &y}; }
  std::vector<std::string> clicks;
};

class OptionButtonTest : public ::testing::Test {
 protected:
  // touch() comes before the lookup so that the form's window is there to be found; at(0) would
  // throw if the backend had none.
  HeadlessWindow& window() {
    form.touch();
    return *backend.windows().at(0);
  }
  HeadlessControl& widget(const std::string& name) { return *window().control(name); }
  // The chosen options by the core, and the checked ones by their widgets.
  std::string chosen() {
    std::string s;
    // Concatenating every chosen name makes a second choice in one group visible, as in "abx",
    // rather than hiding it behind the first.
    for (OptionButton* o : form.all())
      if (o->Value()) s += o->Name();
    return s;
  }
  std::string checked() {
    std::string s;
    for (OptionButton* o : form.all())
      if (widget(o->Name()).checked) s += o->Name();
    return s;
  }
  void press_tab(bool forward = true) { window().host.key_down(kKeyTab, forward ? 0 : kShiftMask); }
  // An empty string stands for no focus, so a comparison fails with a readable value instead of
  // following a null pointer.
  std::string focused() {
    HeadlessControl* f = window().focused;
    return f ? f->design.name : "";
  }

  // The runtime refers to the backend and the form to the runtime, so they are declared in that
  // order and destroyed in reverse.
  HeadlessBackend backend;
  Runtime runtime{backend, "/nowhere"};
  OptionForm form{runtime};
};

TEST_F(OptionButtonTest, TheWidgetsStartAsDesigned) {
  EXPECT_EQ(chosen(), "x");
  EXPECT_EQ(checked(), "x");
  EXPECT_EQ(widget("a").caption, "A");
  EXPECT_EQ(widget("x").container, &widget("frame"));
}

// A sequence of choices by the user ('u') or from code ('t' true, 'f' false),
// and what is chosen and clicked after each.
struct Choice {
  char how;
  const char* option;
  // Letters in the order of OptionForm::all(), for both groups together.
  const char* chosen;
  std::vector<std::string> clicks;
};

// The choices of one case build on each other: the form is not reset between them, only its record
// of clicks.
struct GroupCase {
  const char* name;
  std::vector<Choice> choices;
};

class OptionGroupTest : public OptionButtonTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(OptionGroupTest, OneChoicePerContainerAndOneClickPerNewChoice) {
  std::map<std::string, OptionButton*> by_name;
  for (OptionButton* o : form.all()) by_name[o->Name()] = o;
  for (const Choice& s : GetParam().choices) {
    SCOPED_TRACE(std::string(1, s.how) + " " + s.option);
    // Emptied before each choice, so the comparison below sees the clicks of this choice alone.
    form.clicks.clear();
    if (s.how == 'u')
      widget(s.option).click();
    else
      by_name.at(s.option)->Value(s.how == 't');
    // Comparing both views with the same string catches a value that changed without its widget,
    // and the reverse.
    EXPECT_EQ(chosen(), s.chosen);
    EXPECT_EQ(checked(), s.chosen);
    EXPECT_EQ(form.clicks, s.clicks);
  }
}

// In TheFrameIsAGroupOfItsOwn x is chosen at first; clicking y replaces it, a then joins as "ay",
// and setting x drops y but leaves a. Choosing an option that is already chosen expects no click,
// and neither does setting one to false.
INSTANTIATE_TEST_SUITE_P(
    Choices, OptionGroupTest,
    ::testing::Values(
        GroupCase{"UserChoosesAndChangesHisMind",
                  {{'u', "b", "bx", {"b"}}, {'u', "a", "ax", {"a"}}, {'u', "a", "ax", {}}}},
        GroupCase{"CodeChooses",
                  {{'t', "c", "cx", {"c"}}, {'t', "c", "cx", {}}, {'t', "b", "bx", {"b"}}}},
        GroupCase{"FalseClearsOneAlone",
                  {{'t', "b", "bx", {"b"}},
                   {'f', "b", "x", {}},
                   {'f', "a", "x", {}},
                   {'f', "x", "", {}}}},
        GroupCase{"TheFrameIsAGroupOfItsOwn",
                  {{'u', "y", "y", {"y"}}, {'u', "a", "ay", {"a"}}, {'t', "x", "ax", {"x"}}}},
        GroupCase{"AClearedOptionChosenAgainClicks",
                  {{'f', "x", "", {}}, {'u', "x", "x", {"x"}}, {'t', "x", "x", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionButtonTest, AClickHandlerThatChoosesAnotherOptionIsShownToo) {
  // Choosing b from a's handler: b wins, and each ran its handler once.
  form.a.Click = [this] {
    // Recorded before b is chosen, so a's name comes ahead of the one pushed by b's own handler,
    // which runs inside this one.
    form.clicks.push_back("a");
    form.b.Value(true);
  };
  widget("a").click();
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(chosen(), "bx");
  EXPECT_EQ(checked(), "bx");
}

// A group with a choice is one tab stop, so a, b and y are skipped. Three presses go once round
// the three stops and end where they began, in either direction.
TEST_F(OptionButtonTest, TabEntersAGroupAtItsChosenOption) {
  form.c.Value(true);
  form.Show();
  // The stops: c (the form's group), x (the frame's), ok.
  EXPECT_EQ(focused(), "c");
  std::vector<std::string> forward, backward;
  // The comma operator finishes the key press before the focus is read, so each entry is the stop
  // just reached.
  for (int i = 0; i < 3; ++i) press_tab(), forward.push_back(focused());
  for (int i = 0; i < 3; ++i) press_tab(false), backward.push_back(focused());
  EXPECT_EQ(forward, (std::vector<std::string>{"x", "ok", "c"}));
  EXPECT_EQ(backward, (std::vector<std::string>{"ok", "x", "c"}));
}

// With nothing chosen in the form's group, Tab goes from a to b. Clicking y moves both the frame's
// choice and the focus there, so the next Tab reaches ok rather than c, and Shift+Tab returns to
// y, not x.
TEST_F(OptionButtonTest, AGroupWithoutAChoiceIsEnteredAtEachOption) {
  form.Show();
  EXPECT_EQ(focused(), "a");
  press_tab();
  EXPECT_EQ(focused(), "b");
  widget("y").click();  // the frame's group now stops at y only
  press_tab();
  EXPECT_EQ(focused(), "ok");
  press_tab(false);
  EXPECT_EQ(focused(), "y");
}

}  // namespace
}  // namespace toolkit
