/*
 * Runs whole program starts on the headless backend and checks what each leads to: the display,
 * the dialog or nothing. The first tests cover the parts a start is built from, joining the
 * arguments and taking the switch letter out of them. The later ones cover the guard against a
 * second instance, the values read from the settings, and the ways a display ends. A test writes
 * the words and settings first, then starts, because the start reads them. Starts by a host go
 * through HostMain instead of the usual start, and have no such guard.
 */
#include "startup/module1.h"

#include <gtest/gtest.h>

#include <string>

#include "support/app_fixture.h"

namespace {

using testing_support::App;
using testing_support::count_files;

struct SwitchCase {
  const char* arguments;
  const char* letter;
};

class SwitchLetter : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchLetter, IsTheSecondCharacterUpperCased) {
  // The qualified name is needed: inside this test the bare one means the fixture class.
  EXPECT_EQ(sorazumi::SwitchLetter(GetParam().arguments), GetParam().letter);
}

// The second character is counted in characters, not bytes: あ takes three bytes, yet あs gives S. A
// text of one character has no second and gives an empty letter. Bytes that do not decode become
// U+FFFD, and the cut-off sequence E3 81 counts as one character, not two.
INSTANTIATE_TEST_SUITE_P(
    Texts, SwitchLetter,
    ::testing::Values(SwitchCase{"/s", "S"}, SwitchCase{"/S", "S"}, SwitchCase{"-s", "S"},
                      SwitchCase{"xs", "S"}, SwitchCase{"/c:1234", "C"}, SwitchCase{"/c", "C"},
                      SwitchCase{"", ""}, SwitchCase{"s", ""}, SwitchCase{"/p 1234", "P"},
                      SwitchCase{"/a", "A"}, SwitchCase{"あs", "S"}, SwitchCase{"/ä", "Ä"},
                      SwitchCase{"\xff", ""}, SwitchCase{"/\xff", "\uFFFD"},
                      SwitchCase{"/\xe3\x81", "\uFFFD"}, SwitchCase{"/\xe3\x81 1", "\uFFFD"}));

TEST(ArgumentText, JoinsTheArgumentsAfterTheProgramName) {
  // The program's path is left out and the rest is joined with one blank, so a count of 1 leaves
  // an empty text.
  const char* argv[] = {"/usr/bin/sorazumi", "/p", "1234"};
  EXPECT_EQ(sorazumi::ArgumentText(3, argv), "/p 1234");
  EXPECT_EQ(sorazumi::ArgumentText(1, argv), "");
}

enum class Outcome { Display, Dialog, Nothing };

struct StartCase {
  const char* arguments;
  Outcome outcome;
};

class Start : public ::testing::TestWithParam<StartCase> {};

TEST_P(Start, DoesWhatTheSwitchSays) {
  App app(GetParam().arguments);
  // The display needs a word list: without one its start ends with a message.
  app.write_words({"一"});
  // The start returns 0 for every outcome, also when the program ends at once, so the outcome has
  // to be read from the windows and the runtime.
  EXPECT_EQ(app.start(), 0);
  toolkit::HeadlessWindow* display = app.display_window();
  toolkit::HeadlessWindow* dialog = app.backend.window_titled("設定");
  switch (GetParam().outcome) {
    case Outcome::Display: {
      ASSERT_NE(display, nullptr);
      EXPECT_FALSE(app.runtime.ended());
      EXPECT_TRUE(display->visible);
      EXPECT_EQ(display->geometry, (toolkit::PixelRect{0, 0, 1920, 1080}));
      EXPECT_TRUE(display->topmost);
      EXPECT_TRUE(display->custom_cursor);
      EXPECT_TRUE(display->cursor.invisible());
      EXPECT_EQ(display->style, toolkit::WindowStyle::Borderless);
      EXPECT_EQ(app.form().focused(), &app.form().Picture1);
      EXPECT_EQ(dialog, nullptr);
      break;
    }
    case Outcome::Dialog:
      ASSERT_NE(dialog, nullptr);
      EXPECT_FALSE(app.runtime.ended());
      EXPECT_TRUE(dialog->visible);
      EXPECT_EQ(display, nullptr);
      break;
    case Outcome::Nothing:
      EXPECT_TRUE(app.runtime.ended());
      // ever_visible also catches a window that was shown and hidden again, which the current
      // state would miss.
      for (const toolkit::HeadlessWindow* w : app.backend.windows()) EXPECT_FALSE(w->ever_visible);
      break;
  }
  EXPECT_EQ(count_files(app.config_root()), 0) << "a start writes nothing";
  EXPECT_TRUE(app.backend.message_boxes().empty());
}

// Without a second character, as in "" and "s", the dialog opens. A letter with no use here, such
// as A, or one that does not decode does nothing, so bad bytes are not taken for a missing switch.
INSTANTIATE_TEST_SUITE_P(
    Switches, Start,
    ::testing::Values(StartCase{"/s", Outcome::Display}, StartCase{"/S", Outcome::Display},
                      StartCase{"-s", Outcome::Display}, StartCase{"xs", Outcome::Display},
                      StartCase{"/c:1234", Outcome::Dialog}, StartCase{"/c", Outcome::Dialog},
                      StartCase{"", Outcome::Dialog}, StartCase{"s", Outcome::Dialog},
                      StartCase{"/p 1234", Outcome::Nothing}, StartCase{"/a", Outcome::Nothing},
                      StartCase{"/\xff", Outcome::Nothing},
                      StartCase{"/\xe3\x81", Outcome::Nothing}));

TEST(Start, TheDisplayCoversTheScreenAtItsOwnResolution) {
  App app("/s", {.width_px = 1280, .height_px = 1024, .dpi_x = 120, .dpi_y = 120});
  app.write_words({"一"});
  ASSERT_EQ(app.start(), 0);
  EXPECT_EQ(app.display_window()->geometry, (toolkit::PixelRect{0, 0, 1280, 1024}));
  // An inch has 1440 twips, so at 120 dots per inch a pixel is 1440 / 120 = 12 twips. The geometry
  // above stays in pixels whatever the resolution.
  EXPECT_EQ(app.runtime.screen().TwipsPerPixelX(), 12.0f);
}

struct GuardCase {
  const char* open_title;
  const char* arguments;
};

class SingleInstance : public ::testing::TestWithParam<GuardCase> {};

TEST_P(SingleInstance, AnOpenDisplayOrDialogOfAnyProgramEndsEveryStart) {
  App app(GetParam().arguments);
  app.write_words({"一"});
  // The other program's window has to be open before the start, which looks for its title.
  app.backend.add_foreign_window(GetParam().open_title);
  EXPECT_EQ(app.start(), 0);
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_TRUE(app.backend.windows().empty()) << "no window was even made";
  EXPECT_TRUE(app.backend.message_boxes().empty());
}

// Either title stops either kind of start: an open dialog keeps the display from starting, and an
// open display stops /p too.
INSTANTIATE_TEST_SUITE_P(Titles, SingleInstance,
                         ::testing::Values(GuardCase{"設定", "/s"}, GuardCase{"設定", "/c"},
                                           GuardCase{"設定", ""}, GuardCase{"Sorazumi", "/s"},
                                           GuardCase{"Sorazumi", "/p"}));

// A start running natively on Wayland has no title to find: its mark does.
class MarkedSession : public ::testing::TestWithParam<const char*> {};

TEST_P(MarkedSession, AnotherStartsMarkEndsEveryStart) {
  App app(GetParam());
  app.write_words({"一"});
  // Only the mark is set and no window is added, so the mark alone has to end the start.
  app.backend.set_session_claimed(true);
  EXPECT_EQ(app.start(), 0);
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_TRUE(app.backend.windows().empty()) << "no window was even made";
}

INSTANTIATE_TEST_SUITE_P(Switches, MarkedSession, ::testing::Values("/s", "/c", "", "/p"));

TEST_P(MarkedSession, AStartLetThroughLeavesItsMark) {
  App app(GetParam());
  app.write_words({"一"});
  // Checked before the start, so that the claim found afterwards can only come from it.
  ASSERT_FALSE(app.backend.session_claimed());
  EXPECT_EQ(app.start(), 0);
  // The mark is left with /p as well, although that start shows nothing and ends.
  EXPECT_TRUE(app.backend.session_claimed());
}

TEST(EndRequested, TheDisplayEndsAsAHostEndsItAndTheDialogWithoutSaving) {
  for (const char* conti : {"1", "2"}) {
    // Each round has an App of its own, so the first ending's position and mark do not reach the
    // second.
    App app("/s");
    app.write_words({"一", "二", "三"});
    app.set("appear", "2");
    app.set("conti", conti);
    app.set("num", "1");
    ASSERT_EQ(app.start(), 0);
    ASSERT_FALSE(app.runtime.ended());
    EXPECT_EQ(app.runtime.start([&] { app.module1.EndRequested(); }), 0);
    EXPECT_TRUE(app.runtime.ended());
    // In list order the load moved the position on by one; conti 2 starts
    // the list again next time, as a key would.
    EXPECT_EQ(app.get("num"), std::string(conti) == "2" ? "0" : "2") << "conti " << conti;
  }
  App dialog("/c");
  dialog.write_words({"一"});
  // These are the settings that make a display reset the position to 0, so an unchanged 1 shows
  // that the dialog's end does not take that path.
  dialog.set("conti", "2");
  dialog.set("num", "1");
  ASSERT_EQ(dialog.start(), 0);
  EXPECT_EQ(dialog.runtime.start([&] { dialog.module1.EndRequested(); }), 0);
  EXPECT_TRUE(dialog.runtime.ended());
  EXPECT_EQ(dialog.get("num"), "1") << "closing the dialog writes nothing";
}

TEST(SingleInstance, OtherTitlesDoNotCount) {
  App app("/s");
  app.write_words({"一"});
  // The titles must match whole and in case: this one differs in its first letter, and the next
  // only begins with the dialog's title.
  app.backend.add_foreign_window("sorazumi");
  app.backend.add_foreign_window("設定 - 別のアプリ");
  EXPECT_EQ(app.start(), 0);
  EXPECT_FALSE(app.runtime.ended());
}

TEST(Start, ReadsTheRunWideValuesForEverySwitch) {
  App app("/p");
  app.set("provider", "2");
  app.set("appear", "2");
  // The values are kept as the text that was stored: the blank in " 2" and the letters in "12abc"
  // must come through with no trimming or number conversion.
  app.set("conti", " 2");
  app.set("timing", "12abc");
  ASSERT_EQ(app.start(), 0);
  EXPECT_EQ(app.module1.Provider_Val, "2");
  EXPECT_EQ(app.module1.Appear_Val, "2");
  EXPECT_EQ(app.module1.Conti_Val, " 2");
  EXPECT_EQ(app.module1.Timing_Val, "12abc");
  // This value was not set above, so it shows the default.
  EXPECT_EQ(app.module1.Super_Val, "1");
  EXPECT_EQ(app.module1.Switch_Char, "P");
}

TEST(Start, NoWordListWithTheDisplaySwitchShowsTheMessageAndNothingElse) {
  App app("/s");
  EXPECT_EQ(app.start(), 0);
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.backend.message_boxes(), (std::vector<std::string>{"データファイルがありません"}));
  for (const toolkit::HeadlessWindow* w : app.backend.windows()) {
    EXPECT_FALSE(w->ever_visible);
    EXPECT_FALSE(w->topmost);
    // The start may have made windows before it found no list, but the display's title must not be
    // on any of them, or the guard of another start could find it.
    EXPECT_NE(w->title, "Sorazumi");
  }
}

}  // namespace

namespace {

TEST(HostStart, DrawsTheDisplayOverTheHostsWholeWindowAndTouchesNothingElse) {
  // The host's 320 x 240 preview beside a full-screen saver of its own.
  App app("-window-id 123", {.width_px = 320, .height_px = 240});
  app.write_words({"一"});
  // Either of these titles would end a usual start, so the display below proves that HostMain does
  // not look for them.
  app.backend.add_foreign_window("Sorazumi");
  app.backend.add_foreign_window("設定");
  EXPECT_EQ(app.runtime.start([&] { app.module1.HostMain(); }), 0);
  EXPECT_FALSE(app.runtime.ended()) << "the guard is no host's";
  ASSERT_EQ(app.backend.windows().size(), 1u) << "the display alone";
  toolkit::HeadlessWindow* display = app.backend.windows().front();
  EXPECT_TRUE(display->visible);
  EXPECT_EQ(display->geometry, (toolkit::PixelRect{0, 0, 320, 240}));
  EXPECT_FALSE(display->topmost);
  EXPECT_FALSE(display->custom_cursor);
  EXPECT_EQ(display->focus_requests, 0);
  EXPECT_EQ(count_files(app.config_root()), 0) << "a start writes nothing";

  app.backend.advance(3200);  // the first drawing and fade step, centred on the window
  const toolkit::PixelRect shown = app.form().Picture4.pixel_rect();
  // The middle of 320 x 240 is 160, 120. The tolerance of one pixel leaves room for rounding to
  // whole pixels.
  EXPECT_NEAR(shown.x + shown.width / 2.0, 160, 1);
  EXPECT_NEAR(shown.y + shown.height / 2.0, 120, 1);
}

TEST(HostStart, ReadsTheRunWideValuesAndMovesTheListPositionOn) {
  App app("-root");
  app.write_words({"一", "二", "三"});
  app.set("appear", "2");
  app.set("timing", "7");
  ASSERT_EQ(app.runtime.start([&] { app.module1.HostMain(); }), 0);
  EXPECT_EQ(app.module1.Appear_Val, "2");
  EXPECT_EQ(app.module1.Timing_Val, "7");
  // The first load has already moved the position on by one, and the next word after 3000 ms makes
  // it 2.
  EXPECT_EQ(app.get("num"), "1");
  app.backend.advance(3000);
  EXPECT_EQ(app.get("num"), "2");
}

struct HostEndCase {
  const char* conti;
  const char* num_after;
};

class HostEnd : public ::testing::TestWithParam<HostEndCase> {};

TEST_P(HostEnd, KeepsOrResetsTheListPositionAsTheUsersEndingDoes) {
  App app("-root");
  app.write_words({"一", "二", "三"});
  app.set("appear", "2");
  app.set("conti", GetParam().conti);
  ASSERT_EQ(app.runtime.start([&] { app.module1.HostMain(); }), 0);
  app.backend.advance(3000);
  // The position has to be away from 0 before the end, or a reset could not be told from a
  // position that never moved.
  ASSERT_EQ(app.get("num"), "2");
  // The end is dispatched into the runtime that is already running, as an event would be, and not
  // begun as a new start.
  app.runtime.dispatch([&] { app.module1.HostEnded(); });
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.get("num"), GetParam().num_after);
}

// With conti 1 the position stays at 2 and the next start goes on from there; with conti 2 it
// returns to 0.
INSTANTIATE_TEST_SUITE_P(Conti, HostEnd,
                         ::testing::Values(HostEndCase{"1", "2"}, HostEndCase{"2", "0"}));

}  // namespace
