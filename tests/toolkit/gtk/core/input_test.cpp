// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"

namespace {

using gtk_test::InputEvent;
using gtk_test::PumpUntil;
using gtk_test::Server;

// For failure messages: the events in order of arrival, each followed by a space. No events give
// an empty string.
std::string Describe(const std::vector<InputEvent>& events) {
  std::string s;
  for (const auto& e : events) s += e.describe() + " ";
  return s;
}

// A focused window at 100,100 (400 x 300); XTest input goes through the X
// server as a person's would.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = gtk_test::NewBackend();
    observer_ = std::make_unique<e2e::XObserver>(Server().display_name());
    // Shares the observer's connection, so the observer has to be made first.
    input_ = std::make_unique<e2e::XInput>(observer_->connection());
    window_ = backend_->create_window(host_, toolkit::WindowStyle::Borderless);
    window_->set_title("input");
    window_->set_geometry({100, 100, 400, 300});
    window_->grab_focus();
    window_->set_visible(true);
    const Window xid = static_cast<Window>(window_->handle());
    // All three must hold before input is sent: keys go to the window with the focus, and the
    // coordinates in the tests count on the window standing at 100,100.
    ASSERT_TRUE(PumpUntil(*backend_, [&] {
      return observer_->viewable(xid) && observer_->has_focus(xid) &&
             observer_->geometry(xid) == e2e::Rect{100, 100, 400, 300};
    }));
    // Screen coordinates: less the window's origin at 100,100, the host should hear 200,150. Once
    // it has, the events of the setup are dropped and each test starts with an empty list.
    input_->move(300, 250);
    ASSERT_TRUE(moved_to(200, 150)) << Describe(host_.events);
    host_.events.clear();
  }

  // Events of one kind, once `count` of them have arrived (or the deadline passed).
  std::vector<InputEvent> wait_for(InputEvent::Kind kind, std::size_t count) {
    // Rebuilt from the whole list on each check, so no event is counted twice. The result may hold
    // more than `count` events, or fewer after a timeout, so callers check its size. The host's
    // list is left as it is.
    std::vector<InputEvent> of_kind;
    PumpUntil(*backend_, [&] {
      of_kind.clear();
      for (const auto& e : host_.events)
        if (e.kind == kind) of_kind.push_back(e);
      return of_kind.size() >= count;
    });
    return of_kind;
  }
  // Waits until the host has heard of the pointer at this point of the window.
  bool moved_to(double x, double y) {
    // Searches all events recorded so far, so an old move to the same point would satisfy it at
    // once; clear the list before sending the move.
    return PumpUntil(*backend_, [&] {
      for (const auto& e : host_.events)
        if (e.kind == InputEvent::kMouseMove && e.x == x && e.y == y) return true;
      return false;
    });
  }

  // Members are destroyed from the last to the first: the window goes while its backend and host
  // still exist, and the input before the observer whose connection it uses.
  gtk_test::RecordingHost host_;
  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<e2e::XInput> input_;
  std::unique_ptr<toolkit::NativeWindow> window_;
};

// An X keysym name to press, and the virtual key code the host should be told.
struct KeyCase {
  const char* keysym;
  int code;
};

TEST_F(InputTest, KeysArriveAsVirtualKeyCodes) {
  const KeyCase cases[] = {
      {"a", 65},       {"z", 90},         {"0", 48},     {"9", 57},        {"Return", 13},
      {"Escape", 27},  {"space", 32},     {"Tab", 9},    {"BackSpace", 8}, {"Left", 37},
      {"Up", 38},      {"Right", 39},     {"Down", 40},  {"F1", 112},      {"F12", 123},
      {"Shift_L", 16}, {"Control_L", 17}, {"Alt_L", 18},
  };
  for (const KeyCase& c : cases) {
    // Leaves only this case's events, so that keys[0] cannot be the key before it.
    host_.events.clear();
    input_->key(c.keysym);
    auto keys = wait_for(InputEvent::kKeyDown, 1);
    ASSERT_EQ(keys.size(), 1u) << c.keysym << ": " << Describe(host_.events);
    EXPECT_EQ(keys[0].code, c.code) << c.keysym;
    // Holds for Shift_L, Control_L and Alt_L too: X reports the modifiers as they were just before
    // the press, so a modifier's own press does not count itself.
    EXPECT_EQ(keys[0].shift, 0) << c.keysym;
  }
}

TEST_F(InputTest, ModifiersComeAsShiftBits) {
  // The shift bits expected are 1 for Shift, 2 for Control and 4 for Alt.
  struct Chord {
    const char* modifier;
    const char* key;
    int code;
    int shift;
  };
  // Shift+1 is still the key '1', not '!'.
  const Chord chords[] = {{"Shift_L", "a", 65, 1},
                          {"Shift_L", "1", 49, 1},
                          {"Control_L", "q", 81, 2},
                          {"Alt_L", "x", 88, 4}};
  for (const Chord& c : chords) {
    host_.events.clear();
    input_->chord(c.modifier, c.key);
    // The modifier's own press comes first and the key's second, hence keys[1] below.
    auto keys = wait_for(InputEvent::kKeyDown, 2);
    ASSERT_EQ(keys.size(), 2u) << c.modifier << "+" << c.key << ": " << Describe(host_.events);
    EXPECT_EQ(keys[1].code, c.code) << c.modifier << "+" << c.key;
    EXPECT_EQ(keys[1].shift, c.shift) << c.modifier << "+" << c.key;
  }
}

TEST_F(InputTest, ButtonsArriveWithClientCoordinates) {
  // X numbers the buttons left 1, middle 2, right 3, while the host gets bits: left 1, right 2,
  // middle 4. So X button 3 must arrive as 2, and X button 2 as 4.
  struct ButtonCase {
    int x_button;
    int button;
  };
  for (const ButtonCase c : {ButtonCase{1, 1}, ButtonCase{3, 2}, ButtonCase{2, 4}}) {
    host_.events.clear();
    // Screen 110,120 is 10,20 inside the window at 100,100.
    input_->click(110, 120, c.x_button);
    auto downs = wait_for(InputEvent::kMouseDown, 1);
    auto ups = wait_for(InputEvent::kMouseUp, 1);
    ASSERT_EQ(downs.size(), 1u) << Describe(host_.events);
    ASSERT_EQ(ups.size(), 1u) << Describe(host_.events);
    EXPECT_EQ(downs[0].code, c.button);
    EXPECT_EQ(ups[0].code, c.button);
    EXPECT_DOUBLE_EQ(downs[0].x, 10);
    EXPECT_DOUBLE_EQ(downs[0].y, 20);
  }
}

TEST_F(InputTest, DoubleClickGivesTwoPressesOnly) {
  input_->click(150, 150);
  input_->click(150, 150);
  // GTK adds a double-click event of its own to the two plain presses. The pause lets a third
  // mouse_down arrive, if that event were passed on.
  gtk_test::PumpFor(*backend_, std::chrono::milliseconds(200));
  EXPECT_EQ(wait_for(InputEvent::kMouseDown, 2).size(), 2u) << Describe(host_.events);
}

TEST_F(InputTest, MotionCarriesTheButtonsHeld) {
  struct MoveCase {
    int x_button;  // 0: none held
    int buttons;
  };
  for (const MoveCase c : {MoveCase{0, 0}, MoveCase{1, 1}, MoveCase{3, 2}, MoveCase{2, 4}}) {
    host_.events.clear();
    // Back to a common start, so that the move to 250,230 below is a real one in every pass; a
    // pointer already there would give no motion.
    input_->move(200, 200);
    ASSERT_TRUE(moved_to(100, 100)) << Describe(host_.events);
    if (c.x_button) {
      input_->button_down(c.x_button);
      // The press must have been heard before the list is cleared, or it could turn up among the
      // events of the move.
      ASSERT_EQ(wait_for(InputEvent::kMouseDown, 1).size(), 1u) << Describe(host_.events);
    }
    host_.events.clear();
    input_->move(250, 230);
    const bool moved = moved_to(150, 130);
    // Released before the assertion can leave the test: the X server is shared, and a button still
    // held would upset the tests after this one.
    if (c.x_button) input_->button_up(c.x_button);
    ASSERT_TRUE(moved) << Describe(host_.events);
    const auto moves = wait_for(InputEvent::kMouseMove, 1);
    // moved_to has found a move in the list, so back() has an element to return.
    EXPECT_EQ(moves.back().code, c.buttons) << "X button " << c.x_button;
  }
}

TEST_F(InputTest, NothingReachesTheHostAfterQuit) {
  backend_->quit();
  input_->key("a");
  input_->click(150, 150);
  input_->move(200, 200);
  // Another backend turns the same GTK loop: the window's events arrive, but
  // its host must not hear of them.
  auto other = gtk_test::NewBackend();
  // Long enough for the input sent above to come through the loop; checked at once, the list would
  // be empty in any case.
  gtk_test::PumpFor(*other, std::chrono::milliseconds(200));
  EXPECT_TRUE(host_.events.empty()) << Describe(host_.events);
}

}  // namespace
