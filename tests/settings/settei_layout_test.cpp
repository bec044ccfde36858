// The dialog as it opens: its window, its controls where the form puts them,
// and the keyboard focus.
#include <cmath>
#include <ostream>

#include "settings/settings_test_support.h"
#include "toolkit/key_codes.h"

namespace {

using testing_support::DialogTest;
using toolkit::PixelRect;

// One row of the expected layout. Positions count from the container's corner, as
// HeadlessControl::rect does; window_rect() is the one that counts from the window.
struct Placed {
  const char* name;
  const char* container;  // "" for the window
  float left, top, width, height;
  const char* caption;
  // The control's own flag, not whether it can be seen: Cmd_backcolor is true inside Frameback,
  // which is false. Use shown() to take the containers into account.
  bool visible;
};

// Twips as designed; 15 twips a pixel at 96 dpi.
constexpr Placed kLayout[] = {
    {"Frameback", "", 7200, 2760, 852, 972, "背景色", false},
    {"Cmd_backcolor", "Frameback", 240, 360, 372, 372, "\u3000\u3000\u3000", true},
    {"Framefont", "", 1440, 5400, 972, 972, "font", true},
    {"Cmd_font", "Framefont", 120, 360, 732, 372, "font", true},
    {"Framesuper", "", 6600, 3960, 1572, 972, "表示方式", false},
    {"OB_sykhe", "Framesuper", 240, 600, 1092, 252, "サイケ", true},
    {"OB_terop", "Framesuper", 240, 240, 1092, 252, "テロップ", true},
    {"Frameabc", "", 6120, 1680, 1572, 972, "abc", false},
    {"OB_first", "Frameabc", 240, 600, 1092, 252, "始めから", true},
    {"OB_cont", "Frameabc", 240, 240, 1212, 252, "続き", true},
    {"Frame_timing", "", 240, 4320, 3615, 972, "表示時間", true},
    {"HScroll1", "Frame_timing", 240, 600, 3135, 255, "", true},
    {"Frame_type", "", 6720, 3840, 1572, 1092, "出題順序", false},
    {"OB_random", "Frame_type", 240, 240, 972, 372, "Random", true},
    {"OB_abc", "Frame_type", 240, 600, 972, 372, "abc", true},
    {"Command3", "", 360, 6480, 3495, 492, "設定", true},
    {"Frame_pro", "", 6600, 3840, 1572, 1092, "接続先", false},
    {"OB_lycos", "Frame_pro", 240, 600, 732, 372, "lycos", true},
    {"OB_goo", "Frame_pro", 240, 240, 612, 372, "goo", true},
    {"Frame1", "", 240, 240, 3612, 3975, "Sorazumi", true},
    {"Text_text", "Frame1", 480, 2640, 2775, 375, "", true},
    {"Cmd_LF", "Frame1", 480, 3000, 1575, 372, "改行追加（→）", true},
    {"Cmd_Del", "Frame1", 2040, 3360, 1212, 372, "削除", true},
    {"Cmd_Add", "Frame1", 480, 3360, 1092, 372, "追加", true},
    {"List_Words", "Frame1", 480, 240, 2652, 2220, "", true},
    {"Labelfont", "", 7200, 3960, 612, 372, "Label1", false},
};

// Rounds to the nearest pixel: 372 twips are 24.8 pixels and give 25, where a plain cast would
// give 24. Whole twips never fall on half a pixel, so the rule for ties does not matter.
int Px(float twips) { return static_cast<int>(std::nearbyint(twips / 15)); }

class Layout : public DialogTest {};

TEST_F(Layout, EveryControlWhereTheFormPutsIt) {
  open();
  for (const Placed& p : kLayout) {
    SCOPED_TRACE(p.name);
    toolkit::HeadlessControl& c = widget(p.name);
    EXPECT_EQ(c.rect, (PixelRect{Px(p.left), Px(p.top), Px(p.width), Px(p.height)}));
    // A null container means the control sits directly on the window, which the table writes as an
    // empty name.
    EXPECT_EQ(c.container ? c.container->design.name : "", p.container);
    EXPECT_EQ(c.caption, p.caption);
    EXPECT_EQ(c.visible, p.visible);
  }
}

TEST_F(Layout, TheWindowIsCentredAndHiddenFramesStayOutOfSight) {
  open();
  toolkit::HeadlessWindow& w = *window();
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(w.style, toolkit::WindowStyle::FixedDialog);
  EXPECT_EQ(w.geometry.width, 269);   // 4035 twips
  EXPECT_EQ(w.geometry.height, 479);  // 7185 twips
  // The exact centre is 825.5 across and 300.5 down, so the tolerance of half a pixel accepts
  // rounding either way.
  EXPECT_NEAR(w.geometry.x, (1920 - 269) / 2.0, 0.5);
  EXPECT_NEAR(w.geometry.y, (1080 - 479) / 2.0, 0.5);
  const PixelRect client{0, 0, w.geometry.width, w.geometry.height};
  for (toolkit::HeadlessControl* c : w.controls) {
    SCOPED_TRACE(c->design.name);
    if (c->shown()) {
      // Intersecting with the client area leaves a rectangle unchanged just when it lies wholly
      // inside.
      EXPECT_EQ(Intersect(c->window_rect(), client), c->window_rect()) << "cut off";
    }
    // A hidden frame lies beyond the client area: made visible, still unseen.
    if (c->container == nullptr && !c->visible) {
      // For example, Frameabc starts at 6120 twips, pixel 408, well past the client width of 269.
      // Controls inside a hidden frame are left out, since their own flag may be true.
      EXPECT_TRUE(Intersect(c->window_rect(), client).empty());
    }
  }
}

// The size of these two labels depends on the font found, so they are missing from kLayout and are
// checked here against ranges.
TEST_F(Layout, LabelsOfTheDisplayTimeSizeThemselvesToTheirCaptions) {
  open();
  for (const char* name : {"Label1", "Label2"}) {
    toolkit::HeadlessControl& c = widget(name);
    SCOPED_TRACE(name);
    // Two characters of a 9-point face at 96 dpi: 12 pixels each, give or take.
    EXPECT_GE(c.rect.width, 20);
    EXPECT_LE(c.rect.width, 28);
    EXPECT_GE(c.rect.height, 10);
    EXPECT_NE(c.font.family, "");
  }
  // Both stand above the scroll bar, at its two ends.
  const PixelRect bar = widget("HScroll1").rect;
  // One pixel of overlap with the bar is accepted.
  EXPECT_LE(widget("Label1").rect.y + widget("Label1").rect.height, bar.y + 1);
  EXPECT_LT(widget("Label1").rect.x, widget("Label2").rect.x);
}

// Tab goes round the visible controls in the form's order.
struct TabCase {
  const char* name;
  const char* super;  // the stored display style
  // The first name is also the control that has the focus when the dialog opens.
  std::vector<std::string> order;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class FocusOrder : public DialogTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(FocusOrder, OpensOnTheSaveButtonAndTabGoesRound) {
  // The style has to be stored before open(), which reads it to decide whether the font frame is
  // shown.
  app.set("super", GetParam().super);
  open();
  toolkit::HeadlessWindow& w = *window();
  const std::vector<std::string>& order = GetParam().order;
  // The focused control is dereferenced from here on, so a null one must end the test.
  ASSERT_NE(w.focused, nullptr);
  EXPECT_EQ(w.focused->design.name, order.front());
  std::vector<std::string> forward{w.focused->design.name};
  // As many Tabs as there are controls lead back to the start: eight names need eight presses, and
  // forward then holds nine, the first one twice.
  for (std::size_t i = 0; i < order.size(); ++i) {
    app.backend.post_key(w, toolkit::kKeyTab);
    // The key is only queued by post_key; advance(0) delivers it without moving the clock on.
    app.backend.advance(0);
    forward.push_back(w.focused->design.name);
  }
  std::vector<std::string> expected = order;
  expected.push_back(order.front());
  EXPECT_EQ(forward, expected);
  // The loop left the focus on the first control, so one step back must wrap to the last.
  app.backend.post_key(w, toolkit::kKeyTab, toolkit::kShiftMask);
  app.backend.advance(0);
  EXPECT_EQ(w.focused->design.name, order.back());
}

// In the second style Framefont is hidden, so its button Cmd_font drops out of the round; the rest
// keep their order. The names become part of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Styles, FocusOrder,
                         ::testing::Values(TabCase{"Telop",
                                                   "1",
                                                   {"Command3", "List_Words", "Cmd_Add", "Cmd_Del",
                                                    "Cmd_font", "Cmd_LF", "Text_text", "HScroll1"}},
                                           TabCase{"Psyche",
                                                   "2",
                                                   {"Command3", "List_Words", "Cmd_Add", "Cmd_Del",
                                                    "Cmd_LF", "Text_text", "HScroll1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
