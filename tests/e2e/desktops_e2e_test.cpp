// The saver and the dialog on the desktops people run, each a private
// headless compositor started here: KWin (natively and through its X
// server), mutter and weston (their default sessions, and the X way a user
// can ask for), and phoc through its X server.
// A key ends the saver at every start, so do a click on the saying and both
// drags; the saying stands on the output at the layout's origin; the dialog
// takes every key typed once it shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "e2e/harness/desktop.h"
#include "e2e/harness/kwin_session.h"
#include "e2e/harness/light.h"
#include "e2e/harness/mutter_session.h"
#include "e2e/harness/phoc_session.h"
#include "e2e/harness/rgb_image.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/weston_session.h"
#include "e2e/harness/x_observer.h"
#include "e2e_fixture.h"
#include "store/word_list_file.h"
#include "support/scoped_env.h"
#include "wayland_saver.h"
// After gtest: Xlib defines None.
#include <X11/Xlib.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kEnd(10);
constexpr unsigned kShift = 0xffe1;
constexpr unsigned kTab = 0xff09;
constexpr unsigned kLeftTab = 0xfe20;  // what shift and tab give
constexpr unsigned kReturn = 0xff0d;

// A desktop and the way the saver takes on it.
struct Way {
  const char* name;
  std::function<std::unique_ptr<Desktop>(int outputs)> start;
  std::map<std::string, std::string> extra;  // the user's choice of way
};

std::unique_ptr<Desktop> Kwin(int outputs, bool xwayland) {
  return std::make_unique<KwinSession>(
      KwinSessionOptions{.width = 1280, .height = 720, .outputs = outputs, .xwayland = xwayland});
}

std::unique_ptr<Desktop> Weston() {
  return std::make_unique<WestonSession>(
      WestonSessionOptions{.width = 1280, .height = 720, .xwayland = true, .with_input = true});
}

std::unique_ptr<Desktop> Phoc(int outputs) {
  return std::make_unique<PhocSession>(
      std::vector<std::pair<int, int>>(static_cast<std::size_t>(outputs), {1280, 720}), true);
}

const Way kWays[] = {
    {"kwin_native", [](int n) { return Kwin(n, true); }, {}},
    {"kwin_x_way", [](int n) { return Kwin(n, true); }, {{"GDK_BACKEND", "x11"}}},
    {"mutter_default", [](int) { return std::make_unique<MutterSession>(1280, 720); }, {}},
    {"mutter_x_way",
     [](int) { return std::make_unique<MutterSession>(1280, 720); },
     {{"GDK_BACKEND", "x11"}}},
    {"weston_default", [](int) { return Weston(); }, {}},
    {"phoc_x_way", [](int n) { return Phoc(n); }, {{"GDK_BACKEND", "x11"}}},
    {"weston_x_way", [](int) { return Weston(); }, {{"GDK_BACKEND", "x11"}}},
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

std::string WayName(const ::testing::TestParamInfo<Way>& info) { return info.param.name; }

// Whether the light stands in the middle of the output: within a twentieth
// of its width across and a tenth of its height down.
::testing::AssertionResult Centred(const Light& light, const Rect& output) {
  const double dx = light.box.x + light.box.width / 2.0 - output.width / 2.0;
  const double dy = light.box.y + light.box.height / 2.0 - output.height / 2.0;
  if (std::abs(dx) <= output.width * 0.05 && std::abs(dy) <= output.height * 0.1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the light " << light.box << " stands " << dx << ", " << dy << " off the middle";
}

// The share of the box's pixels that are lit.
double InkedShare(const RgbImage& shot, const Rect& box) {
  std::size_t lit = 0, all = 0;
  for (int y = box.y; y < box.y + box.height && y < shot.height; ++y)
    for (int x = box.x; x < box.x + box.width && x < shot.width; ++x, ++all) {
      const Rgb p = shot.at(x, y);
      if (std::max({p.r, p.g, p.b}) > 16) ++lit;
    }
  return all == 0 ? 0 : static_cast<double>(lit) / static_cast<double>(all);
}

class DesktopTest : public ::testing::TestWithParam<Way> {
 protected:
  void start_desktop(int outputs = 1) {
    desktop_ = GetParam().start(outputs);
    saver_ = std::make_unique<WaylandSaver>(desktop_->client_variables());
  }

  std::unique_ptr<Program> start(const std::string& args) {
    return saver_->start({args}, GetParam().extra);
  }

  // Waits until the first saying stands lit in the middle of the output at
  // the origin, as a person sees it before they press.
  ::testing::AssertionResult shows_saying(Program& saver, Light& light) {
    const Rect origin = desktop_->outputs().at(0);
    // This saver's own black first: some compositors go on showing the last
    // saver's final frame for a while after it ends.
    const bool dark = WaitUntil(
        [&] {
          light = LightOf(desktop_->screenshot(origin));
          return light.brightest <= 16 || !saver.running();
        },
        kDeadline, milliseconds(50));
    if (!dark)
      return ::testing::AssertionFailure() << "the origin's output never went black; brightest "
                                           << light.brightest << " at " << light.box << "\n"
                                           << saver.output() << desktop_->log();
    bool centred = false;
    RgbImage shot;
    const bool lit = WaitUntil(
        [&] {
          shot = desktop_->screenshot(origin);
          light = LightOf(shot);
          // The light of a saying only: the desktop's own is gone under the
          // saver.
          const bool saying = light.brightest > 16 &&
                              light.box.width * light.box.height * 4 < origin.width * origin.height;
          centred = saying && Centred(light, origin);
          return centred || !saver.running();
        },
        kDeadline, milliseconds(50));
    if (!lit || !centred)
      return ::testing::AssertionFailure()
             << "no saying in the middle of the origin's output; brightest " << light.brightest
             << " at " << light.box << "\n"
             << saver.output() << desktop_->log();
    // Strokes on black, not a lit block: the picture drawn where it stands.
    const double inked = InkedShare(shot, light.box);
    if (inked > 0.6)
      return ::testing::AssertionFailure()
             << inked << " of the light's box " << light.box << " is lit: not a saying's strokes; "
             << SaveArtifact(shot, "desktop-saying") << "\n"
             << saver.output();
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<WaylandSaver> saver_;
};

// Enough starts to catch a way that fails one start in four (all eight
// pass by chance one time in ten).
TEST_P(DesktopTest, AKeyEndsItAtEveryStart) {
  start_desktop();
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE("start " + std::to_string(run + 1));
    auto saver = start("/s");
    Light light;
    ASSERT_TRUE(shows_saying(*saver, light));
    desktop_->key('a');
    ASSERT_TRUE(ExitsWith(*saver, 0, kEnd)) << saver->output();
  }
}

enum class Gesture { ClickOnTheSaying, LeftDrag, RightDrag };

class GestureTest : public DesktopTest {};

TEST_P(GestureTest, AClickOnTheSayingAndBothDragsEndIt) {
  start_desktop();
  for (Gesture g : {Gesture::ClickOnTheSaying, Gesture::LeftDrag, Gesture::RightDrag}) {
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(std::string(g == Gesture::ClickOnTheSaying ? "click"
                               : g == Gesture::LeftDrag       ? "left drag"
                                                              : "right drag") +
                   ", start " + std::to_string(run + 1));
      auto saver = start("/s");
      Light light;
      ASSERT_TRUE(shows_saying(*saver, light));
      if (g == Gesture::ClickOnTheSaying) {
        desktop_->click(light.box.x + light.box.width / 2, light.box.y + light.box.height / 2);
      } else {
        // Away from the saying, over the window itself.
        desktop_->drag(100, 100, 300, 200, g == Gesture::LeftDrag ? 1 : 3);
      }
      ASSERT_TRUE(ExitsWith(*saver, 0, kEnd)) << saver->output();
    }
  }
}

// A shift and tab, the focus's way back: named as the keyboard gives it,
// lest a remote keyboard let go of the shift to make a plain tab.
void BackTab(Desktop& d) {
  d.key_event(kShift, true);
  d.key(kLeftTab);
  d.key_event(kShift, false);
}

// Every key typed once the dialog shows is taken in: typed into the box for
// a new saying, added and saved, all by keyboard from the focus it opens
// with (on "設定").
TEST_P(DesktopTest, TheDialogTakesEveryKeyTypedOnceItShows) {
  start_desktop();
  // It goes through the compositor's X server: shown once it is viewable
  // there with the keyboard focus, as the compositor hands it over.
  const std::map<std::string, std::string> session = desktop_->client_variables();
  ASSERT_TRUE(session.count("DISPLAY"));
  std::optional<testing_support::ScopedEnv> auth;
  if (session.count("XAUTHORITY")) auth.emplace("XAUTHORITY", session.at("XAUTHORITY").c_str());
  XObserver observer(session.at("DISPLAY"));
  auto dialog = start("/c");
  const std::optional<Window> window = observer.wait_viewable("設定", kDeadline);
  ASSERT_TRUE(window) << dialog->output() << desktop_->log();
  ASSERT_TRUE(WaitUntil([&] { return observer.has_focus(*window); }, kDeadline))
      << observer.describe();
  BackTab(*desktop_);  // the scroll bar
  BackTab(*desktop_);  // the box for a new saying
  desktop_->type("abc");
  for (int i = 0; i < 4; ++i) desktop_->key(kTab);  // on to "追加"
  desktop_->key(kReturn);
  BackTab(*desktop_);  // the list
  BackTab(*desktop_);  // "設定"
  desktop_->key(kReturn);
  ASSERT_TRUE(ExitsWith(*dialog, 0, kEnd)) << dialog->output();
  const store::WordListRead list = store::ReadWordList(saver_->program_folder() / "Sorazumi");
  EXPECT_NE(std::find(list.entries.begin(), list.entries.end(), "abc"), list.entries.end())
      << "the list holds " << list.entries.size() << " entries, the last "
      << (list.entries.empty() ? "" : list.entries.back());
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::ValuesIn(kWays), WayName);

// phoc's and weston's X servers tell the next saver's window of a button
// still held after a saver that a press or a drag ended: the saver's window
// counts only the buttons pressed on it.
INSTANTIATE_TEST_SUITE_P(Desktops, GestureTest, ::testing::ValuesIn(kWays), WayName);

// With two outputs the saying stands on the one at the layout's origin and
// the other stays black.
class TwoOutputsTest : public DesktopTest {};

TEST_P(TwoOutputsTest, TheSayingStandsOnTheOriginsOutput) {
  start_desktop(2);
  const std::vector<Rect> outputs = desktop_->outputs();
  ASSERT_EQ(outputs.size(), 2u);
  auto saver = start("/s");
  Light light;
  ASSERT_TRUE(shows_saying(*saver, light));
  const Light other = LightOf(desktop_->screenshot(outputs[1]));
  EXPECT_EQ(other.brightest, 0) << "the other output shows light at " << other.box;
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd)) << saver->output();
}

// Not phoc natively: wayvnc's devices end that phoc.
const Way kTwoOutputWays[] = {
    kWays[0],
    kWays[1],
    kWays[5],
};

INSTANTIATE_TEST_SUITE_P(Desktops, TwoOutputsTest, ::testing::ValuesIn(kTwoOutputWays), WayName);

}  // namespace
}  // namespace e2e
