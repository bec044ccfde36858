/*
 * Drives the display through a headless backend, posting keys, clicks and mouse moves, and checks
 * whether the run ends and what it leaves behind. One table covers which inputs end it before the
 * first drawing, a second what ending does to the stored list position, and the last test a key
 * that arrives in the middle of a drawing tick. Words and settings are written before start(), and
 * posted input takes effect only once advance() runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/display_test_support.h"
#include "support/app_fixture.h"

namespace {

using testing_support::App;

enum class Input {
  KeyOnPicture1,
  KeyOnWindow,
  ClickPicture4,
  ClickWindow,
  MoveWindow,
  MovePicture4,
  // Buttons an X server reports held that were never pressed on the window:
  // their release went to a window that is gone.
  HeldFromBeforeMoveWindow
};

// `buttons` is a mask, 1 left, 2 right, 4 middle, so 3 is left and right together. Only the move
// inputs read it.
struct EndCase {
  const char* name;
  Input input;
  int buttons;
  bool ends;
};

class DisplayEnding : public ::testing::TestWithParam<EndCase> {};

// Before the first drawing Picture4 stands at its design place, pixels 0..136.
constexpr double kOnPicture4 = 50;
constexpr double kOnWindow = 600;

TEST_P(DisplayEnding, OnlyTheBoundInputsEndTheDisplay) {
  const EndCase& c = GetParam();
  App app("/s");
  app.write_words({"心"});
  ASSERT_EQ(app.start(), 0);
  toolkit::HeadlessWindow& w = *app.display_window();
  // Checked up front so that the cursor check after an ending shows a real change.
  ASSERT_TRUE(w.custom_cursor);
  // Posts one press per bit set in the mask, so the buttons a later move reports were really
  // pressed on this window; a mask of 0 posts nothing.
  const auto press_each = [&](double at) {
    for (int b : {toolkit::kLeftButton, toolkit::kRightButton, toolkit::kMiddleButton})
      if (c.buttons & b) app.backend.post_press(w, at, at, b);
  };
  switch (c.input) {
    case Input::KeyOnPicture1:
      app.backend.post_key(w, 'A');
      break;
    case Input::KeyOnWindow:
      // Without a focused control the key goes to the window rather than to Picture1.
      app.form().focus(nullptr);
      app.backend.post_key(w, 16, toolkit::kShiftMask);
      break;
    case Input::ClickPicture4:
      app.backend.post_click(w, kOnPicture4, kOnPicture4);
      break;
    case Input::ClickWindow:
      app.backend.post_click(w, kOnWindow, kOnWindow);
      break;
    case Input::MoveWindow:
      press_each(kOnWindow);
      app.backend.post_move(w, c.buttons, kOnWindow, kOnWindow);
      break;
    case Input::MovePicture4:
      press_each(kOnPicture4);
      app.backend.post_move(w, c.buttons, kOnPicture4, kOnPicture4);
      break;
    case Input::HeldFromBeforeMoveWindow:
      // The same move as MoveWindow but with no press before it, which alone turns the expected
      // result for masks 1 and 2.
      app.backend.post_move(w, c.buttons, kOnWindow, kOnWindow);
      break;
  }
  // Stays short of the first drawing at 3000, so Picture4 has not moved from its design place.
  app.backend.advance(1000);
  EXPECT_EQ(app.runtime.ended(), c.ends);
  EXPECT_EQ(app.runtime.exit_status(), 0);
  if (c.ends) {
    EXPECT_FALSE(w.custom_cursor) << "the default pointer is back";
    EXPECT_EQ(app.backend.active_timers(), 0);
    EXPECT_EQ(app.backend.now(), 0u) << "ended at once";
  } else {
    EXPECT_TRUE(w.custom_cursor);
  }
}

// Left or right alone ends the display, yet 3 does not: the mask must equal one button, not merely
// contain it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DisplayEnding,
    ::testing::Values(
        EndCase{"key_on_picture1", Input::KeyOnPicture1, 0, true},
        EndCase{"key_on_window", Input::KeyOnWindow, 0, true},
        EndCase{"click_on_picture4", Input::ClickPicture4, 0, true},
        EndCase{"click_on_window", Input::ClickWindow, 0, false},
        EndCase{"move_plain", Input::MoveWindow, 0, false},
        EndCase{"move_left", Input::MoveWindow, 1, true},
        EndCase{"move_right", Input::MoveWindow, 2, true},
        EndCase{"move_left_and_right", Input::MoveWindow, 3, false},
        EndCase{"move_middle", Input::MoveWindow, 4, false},
        EndCase{"move_left_over_picture4", Input::MovePicture4, 1, false},
        EndCase{"move_right_over_picture4", Input::MovePicture4, 2, false},
        EndCase{"move_left_held_from_before", Input::HeldFromBeforeMoveWindow, 1, false},
        EndCase{"move_right_held_from_before", Input::HeldFromBeforeMoveWindow, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ContiCase {
  const char* conti;
  const char* num_after;
};

class DisplayEndingPosition : public ::testing::TestWithParam<ContiCase> {};

TEST_P(DisplayEndingPosition, StartFromTheBeginningResetsTheStoredPosition) {
  App app("/s");
  app.write_words({"一", "二", "三"});
  app.set("appear", "2");
  app.set("conti", GetParam().conti);
  ASSERT_EQ(app.start(), 0);
  app.backend.advance(3000);  // one drawing: the position now stands at 2
  // Start moves the position to 1 and the drawing to 2; a nonzero value is needed for a reset to
  // show.
  ASSERT_EQ(app.get("num"), "2");
  app.backend.post_key(*app.display_window(), 27);
  app.backend.advance(1);
  ASSERT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.get("num"), GetParam().num_after);
}

// "2.0" counts as 2 and resets; text that is no number keeps the position, as "1" does.
INSTANTIATE_TEST_SUITE_P(Conti, DisplayEndingPosition,
                         ::testing::Values(ContiCase{"1", "2"}, ContiCase{"2", "0"},
                                           ContiCase{"2.0", "0"}, ContiCase{"not a number", "2"}));

TEST(DisplayEnding, AKeyDuringTheDrawingsPendingEventsCutsTheTickOff) {
  App app("/s");
  app.write_words({"心"});
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  const float design_left = f.Picture1.Left();
  // The hook posts the key while the tick is handling pending events, so the ending falls inside
  // the drawing.
  app.backend.on_pump = [&] { app.backend.post_key(*app.display_window(), 'Q'); };
  app.backend.advance(5000);
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.backend.now(), 3000u);
  EXPECT_EQ(f.Label1.Caption(), "心") << "measured before the pending events";
  EXPECT_EQ(f.Picture1.Left(), design_left) << "nothing after them ran";
  EXPECT_FALSE(f.Timerfadein.Enabled());
}

}  // namespace
