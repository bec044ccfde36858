// The saver as a user sees it: sayings fading in and out, and the inputs that
// end it, on a real X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kDisplayTitle[] = "Sorazumi";

class SaverTest : public ::testing::Test {
 protected:
  explicit SaverTest(bool window_manager = true)
      : t_({.width = 1280, .height = 720, .window_manager = window_manager}) {}

  void write_words(const std::vector<std::string>& words) {
    store::WriteWordList(t_.program_folder() / "Sorazumi", words);
  }
  store::SettingsStore settings() { return store::SettingsStore(t_.environment().config_home()); }
  void set(const std::string& key, const std::string& value) {
    settings().SaveSetting("ZUV", "tate", key, value);
  }
  std::string get(const std::string& key) {
    return settings().GetSetting("ZUV", "tate", key, "<missing>");
  }

  // Starts the saver and waits for its window; with `clock`, the saver's
  // clock stands still until the test releases it.
  std::unique_ptr<Program> start_saver(const HeldClock* clock = nullptr) {
    auto saver = t_.start({"/s"}, {}, clock);
    const auto window = t_.observer().wait_viewable(kDisplayTitle, kDeadline);
    EXPECT_TRUE(window) << t_.mapped_titles() << "\n" << saver->output();
    if (window) window_ = *window;
    if (clock) {
      EXPECT_TRUE(HeldClock::InEffect(saver->pid())) << "the saver's clock runs";
    }
    return saver;
  }
  // The light of the screen, or of an area of it.
  Light light(Rect area = {}) { return LightOf(t_.observer().screenshot(area)); }
  // Waits until the screen's light is as `wanted` says; `seen` is the last light.
  bool wait_light(const std::function<bool(const Light&)>& wanted, Light& seen) {
    return WaitUntil([&] { return wanted(seen = light()); }, kDeadline, milliseconds(50));
  }
  // The first drawing has moved the pictures from their first places to the
  // centre, where the saying's light now shows.
  bool wait_first_drawing() {
    return WaitUntil(
        [&] {
          return light({490, 210, 300, 300}).brightest > 16;
        },
        kDeadline, milliseconds(50));
  }

  ProgramTest t_;
  Window window_ = 0;
};

TEST_F(SaverTest, ASayingFadesInAtTheCentreHoldsAndFadesOut) {
  set("timing", "20");  // the first hold lasts two display times: 4 s
  HeldClock clock;
  auto saver = start_saver(&clock);
  // While the clock stands still, the first drawing cannot come.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(window_); }, kDeadline))
      << t_.observer().describe();
  EXPECT_EQ(light().brightest, 0) << "black before the first saying";
  clock.release();

  Light seen;
  ASSERT_TRUE(
      wait_light([](const Light& l) { return l.brightest > 40 && l.brightest < 215; }, seen))
      << "no middle level; the last light " << seen.brightest << "\n"
      << saver->output();
  const int middle = seen.brightest;
  ASSERT_TRUE(wait_light([&](const Light& l) { return l.brightest > middle; }, seen))
      << "does not brighten from " << middle;

  ASSERT_TRUE(wait_light([](const Light& l) { return l.brightest == 255; }, seen))
      << "never at full brightness; the last light " << seen.brightest;
  const RgbImage full = t_.observer().screenshot();
  SaveArtifact(full, "saver_full_brightness");
  const Light held = LightOf(full);
  // Centred both ways, to a pixel or two of rounding and glyph margins.
  const int cx = held.box.x + held.box.width / 2;
  const int cy = held.box.y + held.box.height / 2;
  EXPECT_NEAR(cx, 640, 40) << held.box;
  EXPECT_NEAR(cy, 360, 40) << held.box;
  EXPECT_GT(held.box.height, held.box.width) << "a column of characters";

  ASSERT_TRUE(
      wait_light([](const Light& l) { return l.brightest > 40 && l.brightest < 215; }, seen))
      << "no middle level after the hold; the last light " << seen.brightest;
  const int fading = seen.brightest;
  ASSERT_TRUE(wait_light([&](const Light& l) { return l.brightest < fading; }, seen))
      << "does not darken from " << fading;
  ASSERT_TRUE(wait_light([](const Light& l) { return l.brightest == 0; }, seen))
      << "no pause before the next saying; the last light " << seen.brightest;
  EXPECT_TRUE(saver->running());
  if (!saver->running()) {
    const auto status = saver->wait_exit(milliseconds(100));
    ADD_FAILURE() << "ended with " << (status ? status->describe() : "?") << "; output:\n"
                  << saver->output();
  }
}

// Before the display's first paint the server shows the window's own
// background: black, not what the screen (or, under XWayland, a reused buffer)
// held. Another client paints the window white and clears it to its
// background, which the saver, its clock held, does not repaint.
TEST_F(SaverTest, TheWindowsOwnBackgroundIsBlack) {
  HeldClock clock;
  auto saver = start_saver(&clock);
  ASSERT_TRUE(window_);
  Display* x = t_.observer().display();
  XGCValues white{};
  white.foreground = WhitePixel(x, DefaultScreen(x));
  GC gc = XCreateGC(x, window_, GCForeground, &white);
  // Painted again until it stays: the saver's first paint may still be due.
  const bool white_stays = WaitUntil(
      [&] {
        XFillRectangle(x, window_, gc, 0, 0, 1280, 720);
        XSync(x, False);
        const Light l = light();
        return l.brightest == 255 && l.box.width == 1280 && l.box.height == 720;
      },
      kDeadline, milliseconds(50));
  XFreeGC(x, gc);
  ASSERT_TRUE(white_stays) << "the test's white does not reach the window";
  XClearArea(x, window_, 0, 0, 0, 0, False);
  XSync(x, False);
  EXPECT_EQ(light().brightest, 0);
  EXPECT_TRUE(saver->running()) << saver->output();
}

enum class Gesture { Key, ModifierKey, ClickSaying, ClickElsewhere, Move, Drag, TwoButtonDrag };

struct InputCase {
  const char* name;
  Gesture gesture;
  int button;  // X numbering: 1 left, 2 middle, 3 right
  bool ends;
};

class SaverInputTest : public SaverTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(SaverInputTest, EndsOnlyOnAKeyAClickOnTheSayingOrADragWithOneButton) {
  const InputCase& c = GetParam();
  write_words({"石の上にも→三年"});
  auto saver = start_saver();
  // Before it the pictures stand at their first places, over the top left
  // corner where the gestures begin.
  ASSERT_TRUE(wait_first_drawing()) << saver->output();
  XInput& in = t_.input();
  switch (c.gesture) {
    case Gesture::Key:
      in.key("a");
      break;
    case Gesture::ModifierKey:
      in.key("Shift_L");
      break;
    case Gesture::ClickSaying:
      in.click(640, 360, c.button);
      break;
    case Gesture::ClickElsewhere:
      in.click(40, 40, c.button);
      break;
    case Gesture::Move:
      in.move(40, 40);
      in.move(200, 100);
      in.move(300, 150);
      break;
    case Gesture::Drag:
      in.drag(40, 40, 300, 150, c.button);
      break;
    case Gesture::TwoButtonDrag:
      in.move(40, 40);
      in.button_down(1);
      in.button_down(3);
      in.move(200, 100);
      in.move(300, 150);
      in.button_up(3);
      in.button_up(1);
      break;
  }
  if (c.ends) {
    EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  } else {
    EXPECT_TRUE(t_.observer().caught_up(window_, kDeadline))
        << "no answer after the gesture; " << saver->output();
    EXPECT_TRUE(saver->running()) << saver->output();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, SaverInputTest,
    ::testing::Values(InputCase{"key", Gesture::Key, 0, true},
                      InputCase{"shift_alone", Gesture::ModifierKey, 0, true},
                      InputCase{"click_on_the_saying", Gesture::ClickSaying, 1, true},
                      InputCase{"click_elsewhere", Gesture::ClickElsewhere, 1, false},
                      InputCase{"plain_motion", Gesture::Move, 0, false},
                      InputCase{"left_drag", Gesture::Drag, 1, true},
                      InputCase{"right_drag", Gesture::Drag, 3, true},
                      InputCase{"middle_drag", Gesture::Drag, 2, false},
                      InputCase{"two_button_drag", Gesture::TwoButtonDrag, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A popup of another program (a menu or a tooltip, override-redirect) mapped
// over the saver, with and without a window manager: the saver comes back
// above it and keeps the keyboard.
class SaverUnderPopupTest : public SaverTest, public ::testing::WithParamInterface<bool> {
 protected:
  SaverUnderPopupTest() : SaverTest(GetParam()) {}
};

TEST_P(SaverUnderPopupTest, ComesBackAboveItAndAKeyStillEndsIt) {
  write_words({"石の上にも→三年"});
  auto saver = start_saver();
  const std::vector<Window> display = t_.observer().find_viewable(kDisplayTitle);
  ASSERT_EQ(display.size(), 1u) << t_.mapped_titles();
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(display[0]); }, kDeadline))
      << t_.observer().describe();
  Display* d = t_.observer().display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(d, DefaultScreen(d));
  // Away from the saying, where the saver shows only its black background.
  const Rect area{40, 40, 300, 100};
  const Window popup = XCreateWindow(d, DefaultRootWindow(d), area.x, area.y, area.width,
                                     area.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(d, popup);
  t_.observer().connection().sync();
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().viewable(popup); }, kDeadline));
  EXPECT_TRUE(WaitUntil([&] { return light(area).brightest == 0; }, kDeadline, milliseconds(50)))
      << t_.observer().describe();
  EXPECT_TRUE(t_.observer().has_focus(display[0])) << t_.observer().describe();
  t_.input().key("a");
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  XDestroyWindow(d, popup);
  t_.observer().connection().sync();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, SaverUnderPopupTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });

struct OrderCase {
  const char* conti;
  const char* num_after_end;
};

class SaverListOrderTest : public SaverTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SaverListOrderTest, WalksTheListAndKeepsOrResetsThePosition) {
  write_words({"一", "二", "三"});
  set("appear", "2");
  set("conti", GetParam().conti);
  HeldClock clock;
  auto saver = start_saver(&clock);
  // The load chose the first saying and moved the position on; the first
  // drawing waits for the clock.
  EXPECT_TRUE(WaitUntil([&] { return get("num") == "1"; }, kDeadline)) << get("num");
  clock.release();
  // The first drawing chose the next saying.
  ASSERT_TRUE(wait_first_drawing()) << saver->output();
  EXPECT_EQ(get("num"), "2");
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(window_); }, kDeadline));
  t_.input().key("Escape");
  ASSERT_TRUE(ExitsWith(*saver, 0, kDeadline));
  EXPECT_EQ(get("num"), GetParam().num_after_end);
}

INSTANTIATE_TEST_SUITE_P(Conti, SaverListOrderTest,
                         ::testing::Values(OrderCase{"1", "2"}, OrderCase{"2", "0"}));

TEST_F(SaverTest, AListShorterThanItsCountShowsTheMessageAndNoDisplay) {
  {
    std::FILE* f = std::fopen((t_.program_folder() / "Sorazumi").c_str(), "wb");
    const char bytes[] = "3\r\n\"a\"\r\n\"b\"\r\n";
    std::fwrite(bytes, 1, sizeof bytes - 1, f);
    std::fclose(f);
  }
  auto saver = t_.start({"/s"});
  const auto box = t_.observer().wait_viewable("sorazumi", kDeadline);
  ASSERT_TRUE(box) << t_.mapped_titles() << "\n" << saver->output();
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*box); }, kDeadline))
      << t_.observer().describe();
  t_.input().key("Return");
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  EXPECT_EQ(t_.windows_mapped(kDisplayTitle), 0u) << t_.mapped_titles();
}

}  // namespace
}  // namespace e2e
