// The saver on two monitors side by side (the primary on the right) of one
// 3840x1080 X screen, made as `xrandr --setmonitor` makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_monitors.h"
#include "e2e_fixture.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kDisplayTitle[] = "Sorazumi";
constexpr Rect kLeft{0, 0, 1920, 1080};
constexpr Rect kRight{1920, 0, 1920, 1080};

bool AllBlack(const RgbImage& shot) {
  return std::all_of(shot.pixels.begin(), shot.pixels.end(),
                     [](const Rgb& p) { return p == Rgb{}; });
}

// The corners of a monitor: the desktop (painted white here) shows there
// unless a window of the saver covers them; the saying never reaches them.
bool CornersBlack(XObserver& observer, const Rect& m) {
  constexpr int kSide = 200;
  for (const Rect& r :
       {Rect{m.x, m.y, kSide, kSide}, Rect{m.x + m.width - kSide, m.y, kSide, kSide},
        Rect{m.x, m.y + m.height - kSide, kSide, kSide},
        Rect{m.x + m.width - kSide, m.y + m.height - kSide, kSide, kSide}})
    if (!AllBlack(observer.screenshot(r))) return false;
  return true;
}

// The topmost viewable root child under the point.
Window TopmostAt(Display* d, int x, int y) {
  Window root = None, parent = None, *children = nullptr;
  unsigned n = 0;
  Window found = None;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return None;
  for (unsigned i = n; i-- > 0 && found == None;) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && x >= a.x &&
        y >= a.y && x < a.x + a.width && y < a.y + a.height)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

class MonitorsSaverTest : public ::testing::Test {
 protected:
  explicit MonitorsSaverTest(bool window_manager = true, bool outputs_on_left = true)
      : t_({.width = 3840, .height = 1080, .window_manager = window_manager}),
        monitors_(t_.server().display_name()) {
    // The monitor that holds the screen's output stays: removed, the
    // whole-screen monitor RandR makes of the output would come back.
    monitors_.add("L", kLeft, false, outputs_on_left);
    monitors_.add("R", kRight, true, !outputs_on_left);
    store::WriteWordList(t_.program_folder() / "Sorazumi", {"石の上にも→三年"});
    // Xvfb's desktop is black, like the saver: make it show.
    Display* d = t_.observer().display();
    XSetWindowBackground(d, DefaultRootWindow(d), WhitePixel(d, DefaultScreen(d)));
    XClearWindow(d, DefaultRootWindow(d));
    t_.observer().connection().sync();
  }

  // Starts the saver and waits until the other monitor is covered black and
  // the first saying is fading in.
  std::unique_ptr<Program> start_saver() {
    EXPECT_FALSE(CornersBlack(t_.observer(), kLeft)) << "the desktop shows until covered";
    auto saver = t_.start({"/s"});
    EXPECT_TRUE(t_.observer().wait_viewable(kDisplayTitle, kDeadline)) << t_.mapped_titles() << "\n"
                                                                       << saver->output();
    EXPECT_TRUE(
        WaitUntil([&] { return CornersBlack(t_.observer(), kLeft); }, kDeadline, milliseconds(50)))
        << monitors_.describe() << "\n"
        << t_.observer().describe();
    EXPECT_TRUE(WaitUntil([&] { return LightOf(t_.observer().screenshot(kRight)).box.width > 0; },
                          kDeadline, milliseconds(100)))
        << saver->output();
    return saver;
  }

  ProgramTest t_;
  XMonitors monitors_;
};

class MonitorsLayoutTest : public MonitorsSaverTest, public ::testing::WithParamInterface<bool> {
 protected:
  MonitorsLayoutTest() : MonitorsSaverTest(GetParam()) {}
};

TEST_P(MonitorsLayoutTest, TheSayingStandsOnThePrimaryAndTheOtherMonitorIsBlack) {
  auto saver = start_saver();
  // Bright enough that the faint edges of the strokes count too.
  RgbImage shot;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = t_.observer().screenshot();
        return std::any_of(shot.pixels.begin(), shot.pixels.end(), [](const Rgb& p) {
          return std::max({p.r, p.g, p.b}) > 96;
        });
      },
      kDeadline, milliseconds(200)))
      << saver->output();
  SaveArtifact(shot, std::string("monitors_saying_") + (GetParam() ? "wm" : "bare"));
  const Rect ink = LightOf(shot).box;
  ASSERT_GT(ink.width, 0);
  EXPECT_GE(ink.x, kRight.x) << ink;
  EXPECT_LE(ink.x + ink.width, kRight.x + kRight.width) << ink;
  EXPECT_NEAR(ink.x + ink.width / 2, kRight.x + kRight.width / 2, 40) << ink;
  EXPECT_NEAR(ink.y + ink.height / 2, kRight.y + kRight.height / 2, 40) << ink;
  EXPECT_TRUE(AllBlack(t_.observer().screenshot(kLeft)));
  EXPECT_TRUE(WaitUntil([&] { return t_.observer().cursor_at(960, 540).invisible(); }, kDeadline));
  EXPECT_TRUE(saver->running()) << saver->output();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MonitorsLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });

enum class Gesture { Key, LeftDrag, RightDrag };

class CoverInputTest : public MonitorsSaverTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(CoverInputTest, AKeyOrADragOnTheOtherMonitorEndsTheSaver) {
  auto saver = start_saver();
  XInput& in = t_.input();
  switch (GetParam()) {
    case Gesture::Key: {
      // Typed on the cover itself, not on the display that had the focus.
      Display* d = t_.observer().display();
      const Window cover = TopmostAt(d, 960, 540);
      ASSERT_NE(cover, None);
      XSetInputFocus(d, cover, RevertToPointerRoot, CurrentTime);
      t_.observer().connection().sync();
      ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(cover); }, kDeadline));
      in.key("a");
      break;
    }
    case Gesture::LeftDrag:
      in.drag(200, 200, 900, 600, 1);
      break;
    case Gesture::RightDrag:
      in.drag(200, 200, 900, 600, 3);
      break;
  }
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
}

INSTANTIATE_TEST_SUITE_P(Gestures, CoverInputTest,
                         ::testing::Values(Gesture::Key, Gesture::LeftDrag, Gesture::RightDrag),
                         [](const auto& info) {
                           switch (info.param) {
                             case Gesture::Key:
                               return "key";
                             case Gesture::LeftDrag:
                               return "left_drag";
                             case Gesture::RightDrag:
                               return "right_drag";
                           }
                           return "?";
                         });

struct RemovalCase {
  const char* name;
  const char* removed;
  Rect left;  // the monitor that stays
};

class MonitorRemovedTest : public MonitorsSaverTest,
                           public ::testing::WithParamInterface<RemovalCase> {
 protected:
  MonitorRemovedTest() : MonitorsSaverTest(true, std::string(GetParam().removed) == "R") {}
};

TEST_P(MonitorRemovedTest, EndsNothingAndLeavesNoMonitorShowingTheDesktop) {
  const RemovalCase& c = GetParam();
  auto saver = start_saver();
  monitors_.remove(c.removed);
  EXPECT_TRUE(
      WaitUntil([&] { return CornersBlack(t_.observer(), c.left); }, kDeadline, milliseconds(50)))
      << monitors_.describe() << "\n"
      << t_.observer().describe();
  // The saying now stands on the monitor that is left.
  EXPECT_TRUE(WaitUntil([&] { return LightOf(t_.observer().screenshot(c.left)).box.width > 0; },
                        kDeadline, milliseconds(100)));
  SaveArtifact(t_.observer().screenshot(), std::string("monitors_removed_") + c.name);
  EXPECT_TRUE(saver->running()) << saver->output();
  // Still the saver: a key ends it.
  t_.input().key("a");
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
}

INSTANTIATE_TEST_SUITE_P(Monitors, MonitorRemovedTest,
                         ::testing::Values(RemovalCase{"the_other", "L", kRight},
                                           RemovalCase{"the_primary", "R", kLeft}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
