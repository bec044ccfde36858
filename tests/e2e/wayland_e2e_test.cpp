// The saver natively on a Wayland compositor (a headless sway): covering every
// output, fading in on the first, the inputs and signals that end it, the
// guard, the idle daemon's start, and outputs that come while it runs; and on
// a compositor without a layer shell (a headless weston).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "e2e/harness/json.h"
#include "e2e/harness/light.h"
#include "e2e/harness/rgb_image.h"
#include "e2e/harness/temp_dir.h"
#include "e2e/harness/vnc_input.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/weston_session.h"
#include "e2e/harness/x_observer.h"
#include "e2e/harness/x_server.h"
#include "e2e_fixture.h"
#include "store/word_list_file.h"
#include "wayland_saver.h"
// After gtest: Xlib defines None.
#include <X11/Xlib.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Generous, for a sanitizer build on a loaded machine.
constexpr seconds kStart(30);
constexpr seconds kEnd(10);
constexpr unsigned kEscape = 0xff1b;

const Rect kFirst{0, 0, 1280, 720};
const Rect kSecond{1280, 0, 800, 600};

// Whether the light stands in the middle of a screen of that size: within a
// twentieth of its width across and a tenth of its height down.
::testing::AssertionResult Centred(const Light& light, const Rect& screen) {
  const double dx = light.box.x + light.box.width / 2.0 - screen.width / 2.0;
  const double dy = light.box.y + light.box.height / 2.0 - screen.height / 2.0;
  if (std::abs(dx) <= screen.width * 0.05 && std::abs(dy) <= screen.height * 0.1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the light " << light.box << " stands " << dx << ", " << dy << " off the middle";
}

class WaylandSaverTest : public ::testing::Test {
 protected:
  explicit WaylandSaverTest(WaylandSessionOptions options = {.outputs = {kFirst, kSecond}})
      : w_(options) {}

  std::unique_ptr<Program> start_saver(const std::map<std::string, std::string>& extra = {}) {
    auto saver = w_.start({"/s"}, extra);
    EXPECT_TRUE(w_.wait_covered(kStart)) << saver->output() << w_.session().log();
    return saver;
  }

  std::string first() { return w_.session().outputs().at(0).name; }
  std::string second() { return w_.session().outputs().at(1).name; }

  WaylandSaver w_;
};

TEST_F(WaylandSaverTest, TheSayingFadesInOnTheFirstOutputAndTheOtherStaysBlack) {
  auto saver = start_saver();
  FadeWatch fade;
  bool other_black = true;
  ASSERT_TRUE(WaitUntil(
      [&] {
        fade.add(w_.session().screenshot(first()));
        other_black = other_black && w_.covered(second());
        return fade.highest() >= 128;
      },
      seconds(60), milliseconds(20)))
      << "brightest seen: " << fade.highest() << "\n"
      << saver->output();
  EXPECT_TRUE(other_black);
  // Each level is the AND of white with a grey of the table, exact to the byte.
  EXPECT_TRUE(fade.strays.empty()) << "first stray: " << *fade.strays.begin();
  // Centred on the first output.
  const Light light = LightOf(fade.shots.rbegin()->second);
  EXPECT_TRUE(Centred(light, kFirst));
  // A click on the saying ends it.
  VncInput input(w_.session(), first());
  input.click(light.box.x + light.box.width / 2, light.box.y + light.box.height / 2);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
}

enum class Ending { Key, KeyOnTheOther, LeftDrag, RightDragOnTheOther, Term, Int, Hup };

class WaylandEndingTest : public WaylandSaverTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(WaylandEndingTest, EndsWithStatusZeroAndResetsTheListAsConti2Says) {
  w_.set("appear", "2");
  w_.set("conti", "2");
  w_.set("num", "1");
  auto saver = start_saver();
  std::unique_ptr<VncInput> input;
  const auto on = [&](const std::string& output) -> VncInput& {
    input = std::make_unique<VncInput>(w_.session(), output);
    return *input;
  };
  switch (GetParam()) {
    case Ending::Key:
      on(first()).key('a');
      break;
    case Ending::KeyOnTheOther:
      on(second()).key(kEscape);
      break;
    case Ending::LeftDrag:
      // Away from the saying, over the window itself.
      on(first()).drag(100, 100, 300, 200, 1);
      break;
    case Ending::RightDragOnTheOther:
      on(second()).drag(100, 100, 300, 200, 4);
      break;
    case Ending::Term:
      saver->signal(SIGTERM);
      break;
    case Ending::Int:
      saver->signal(SIGINT);
      break;
    case Ending::Hup:
      saver->signal(SIGHUP);
      break;
  }
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
  EXPECT_EQ(w_.get("num"), "0");
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
  constexpr const char* kNames[] = {
      "key",     "key_on_the_other", "left_drag", "right_drag_on_the_other",
      "sigterm", "sigint",           "sighup"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, WaylandEndingTest,
                         ::testing::Values(Ending::Key, Ending::KeyOnTheOther, Ending::LeftDrag,
                                           Ending::RightDragOnTheOther, Ending::Term, Ending::Int,
                                           Ending::Hup),
                         EndingName);

TEST_F(WaylandSaverTest, ASecondStartEndsAtOnceWhileOneRuns) {
  auto saver = start_saver();
  for (const char* args : {"/s", "/c", ""}) {
    auto second_start = w_.start({args});
    EXPECT_TRUE(ExitsWith(*second_start, 0, kEnd)) << "start with \"" << args << "\"";
  }
  EXPECT_TRUE(saver->running()) << saver->output();
  EXPECT_TRUE(w_.all_covered());
}

TEST_F(WaylandSaverTest, OutputsAddedWhileItRunsAreCovered) {
  auto saver = start_saver();
  const WaylandOutput added = w_.session().add_output(640, 480);
  EXPECT_TRUE(WaitUntil([&] { return w_.covered(added.name); }, kStart, milliseconds(50)))
      << saver->output();
  EXPECT_TRUE(saver->running());
  VncInput input(w_.session(), added.name);
  input.key(kEscape);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
}

// Outputs that go while it runs (a nested session's, as monitors are
// unplugged) are let go; nothing ends, and the saying stands on the first
// output left.
class OutputRemovedTest : public WaylandSaverTest, public ::testing::WithParamInterface<int> {
 protected:
  OutputRemovedTest()
      : WaylandSaverTest({.outputs = {{0, 0, 1280, 720}, {1280, 0, 1280, 720}}, .nested = true}) {}
};

TEST_P(OutputRemovedTest, TheSayingStandsOnTheFirstOutputLeftAndNothingEnds) {
  auto saver = start_saver();
  const std::vector<WaylandOutput> before = w_.session().outputs();
  ASSERT_EQ(before.size(), 2u);
  const auto lit = [&](const std::string& output) {
    return WaitUntil([&] { return LightOf(w_.session().screenshot(output)).brightest > 16; },
                     seconds(60), milliseconds(50));
  };
  ASSERT_TRUE(lit(before[0].name)) << saver->output();
  const std::string gone = before[static_cast<std::size_t>(GetParam())].name;
  const std::string left = before[static_cast<std::size_t>(1 - GetParam())].name;
  w_.session().remove_output(gone);
  ASSERT_TRUE(lit(left)) << saver->output();
  const Light light = LightOf(w_.session().screenshot(left));
  EXPECT_TRUE(Centred(light, {0, 0, 1280, 720}));
  EXPECT_TRUE(saver->running()) << saver->output();
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd)) << saver->output();
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputRemovedTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "first" : "other"; });

TEST_F(WaylandSaverTest, TheIdleDaemonStartsItAndAKeyEndsIt) {
  TempDir dir("sorazumi-idle");
  const auto status = dir / "status";
  // As a user writes it in the compositor's configuration, with the status
  // kept for the test.
  auto idle =
      w_.session().start_client({"swayidle", "-w", "timeout", "1",
                                 w_.executable().string() + " /s; echo $? >> " + status.string()},
                                w_.variables(), dir / "swayidle.log");
  ASSERT_TRUE(w_.wait_covered(kStart)) << w_.session().log();
  VncInput input(w_.session(), first());
  input.key(kEscape);
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(status); }, kEnd));
  std::ifstream in(status);
  std::string first_status;
  in >> first_status;
  EXPECT_EQ(first_status, "0");
}

// The saying stands on the output at the layout's origin, whichever the
// compositor lists first; the others stay black.
TEST_F(WaylandSaverTest, TheSayingStandsOnTheOutputAtTheOriginWhereverItIsListed) {
  // The first-listed output moves right of the other, which takes the origin.
  w_.session().swaymsg({"output", first(), "position", std::to_string(kSecond.width), "0"});
  w_.session().swaymsg({"output", second(), "position", "0", "0"});
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto outputs = w_.session().outputs();
        return outputs.size() == 2 && outputs[1].rect.x == 0 && outputs[0].rect.x > 0;
      },
      kStart, milliseconds(50)));
  const std::string origin = second();
  auto saver = start_saver();
  bool other_black = true;
  int brightest = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        brightest = LightOf(w_.session().screenshot(origin)).brightest;
        other_black = other_black && w_.covered(first());
        return brightest >= 128;
      },
      seconds(60), milliseconds(20)))
      << "brightest seen on the origin's output: " << brightest << "\n"
      << saver->output();
  EXPECT_TRUE(other_black);
  EXPECT_TRUE(Centred(LightOf(w_.session().screenshot(origin)), kSecond));
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
}

// A screenshot of an output with the pointer drawn in, as the user sees it.
RgbImage ShotWithPointer(WaylandSession& session, const std::string& output) {
  TempDir dir("sorazumi-pointer-shot");
  const auto png = dir / "shot.png";
  auto grim = session.start_client({"grim", "-c", "-o", output, png.string()});
  const auto status = grim->wait_exit(kEnd);
  if (!status || !std::filesystem::exists(png)) return {};
  return LoadPng(png);
}

// Whether the square of `side` pixels at (x, y) is black throughout.
bool BlackAt(const RgbImage& shot, int x, int y, int side) {
  if (shot.width < x + side || shot.height < y + side) return false;
  for (int j = y; j < y + side; ++j)
    for (int i = x; i < x + side; ++i)
      if (!(shot.at(i, j) == Rgb{0, 0, 0})) return false;
  return true;
}

TEST_F(WaylandSaverTest, ThePointerIsHiddenFromTheFirstFrame) {
  // The pointer over the first output, away from the saying, drawn there.
  VncInput input(w_.session(), first());
  constexpr int kX = 300, kY = 200, kSide = 24;
  input.pointer(kX, kY, 0);
  // Drawn there: over the desktop's one colour.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const RgbImage shot = ShotWithPointer(w_.session(), first());
        if (shot.width < kX + kSide || shot.height < kY + kSide) return false;
        for (int j = kY; j < kY + kSide; ++j)
          for (int i = kX; i < kX + kSide; ++i)
            if (!(shot.at(i, j) == shot.at(0, 0))) return true;
        return false;
      },
      kStart, milliseconds(50)))
      << "the compositor draws no pointer to hide: "
      << SaveArtifact(ShotWithPointer(w_.session(), first()), "pointer_before_the_saver");
  ASSERT_FALSE(BlackAt(w_.session().screenshot(first()), 0, 0, 8)) << "the desktop is black";
  auto saver = w_.start({"/s"});
  // From the first shot that shows the saver's black (the desktop is not
  // black) until the saying shows, no pointer over it.
  bool covered = false;
  int shots = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const RgbImage shot = ShotWithPointer(w_.session(), first());
        if (shot.width == 0) return false;
        if (!covered) covered = BlackAt(shot, 0, 0, 8);
        if (!covered) return false;
        ++shots;
        EXPECT_TRUE(BlackAt(shot, kX, kY, kSide))
            << "the pointer shows in shot " << shots
            << " of the saver: " << SaveArtifact(shot, "pointer_over_saver");
        return LightOf(shot).brightest >= 16;
      },
      seconds(60), milliseconds(10)))
      << saver->output();
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
}

// A fade tick draws into pictures made before it: from a low level of the
// fade to a high one the saver asks the compositor for no new shared memory.
// Sayings of several columns, which each tick changes in more than one place.
class FadeAllocationTest : public WaylandSaverTest,
                           public ::testing::WithParamInterface<const char*> {};

std::size_t PoolsMade(const std::string& protocol_log) {
  std::size_t n = 0;
  for (std::size_t at = protocol_log.find(".create_pool("); at != std::string::npos;
       at = protocol_log.find(".create_pool(", at + 1))
    ++n;
  return n;
}

TEST_P(FadeAllocationTest, ATickAllocatesNoPicture) {
  store::WriteWordList(w_.program_folder() / "Sorazumi", {GetParam()});
  // Every request to the compositor, on the saver's output.
  auto saver = start_saver({{"WAYLAND_DEBUG", "client"}});
  const auto reaches = [&](int level) {
    return WaitUntil([&] { return LightOf(w_.session().screenshot(first())).brightest >= level; },
                     seconds(60), milliseconds(20));
  };
  ASSERT_TRUE(reaches(25)) << saver->output();
  const std::size_t early = PoolsMade(saver->output());
  ASSERT_GT(early, 0u) << "no protocol log: " << saver->output().substr(0, 2000);
  ASSERT_TRUE(reaches(200)) << saver->output();
  EXPECT_EQ(PoolsMade(saver->output()), early);
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
}

// The largest picture the saver hands the compositor, in pixels, from its
// protocol log (create_buffer's width and height).
long LargestPicture(const std::string& protocol_log) {
  long largest = 0;
  const std::regex made(R"(\.create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),)");
  for (auto it = std::sregex_iterator(protocol_log.begin(), protocol_log.end(), made);
       it != std::sregex_iterator(); ++it)
    largest = std::max(largest, std::stol((*it)[1]) * std::stol((*it)[2]));
  return largest;
}

// The outputs' covers are one colour stretched by the compositor: no picture
// of a whole output is made and kept, on either output, through a saying.
TEST_F(WaylandSaverTest, NoPictureOfAWholeOutputIsMade) {
  store::WriteWordList(w_.program_folder() / "Sorazumi", {"石の上にも→三年"});
  auto saver = start_saver({{"WAYLAND_DEBUG", "client"}});
  ASSERT_TRUE(WaitUntil([&] { return LightOf(w_.session().screenshot(first())).brightest >= 128; },
                        seconds(60), milliseconds(20)))
      << saver->output().substr(0, 2000);
  EXPECT_TRUE(w_.covered(second()));
  const long largest = LargestPicture(saver->output());
  ASSERT_GT(largest, 0) << "no protocol log: " << saver->output().substr(0, 2000);
  // The saying's picture, well under the smaller output's size.
  EXPECT_LT(largest, static_cast<long>(kSecond.width) * kSecond.height / 2);
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
}

INSTANTIATE_TEST_SUITE_P(Sayings, FadeAllocationTest,
                         ::testing::Values("石の上にも→三年", "一二三四五六→七八九十→百千万"),
                         [](const auto& info) {
                           return info.index == 0 ? "two_columns" : "three_columns";
                         });

// A compositor with no layer shell, and no X server to go through: the saver
// covers the output with a full-screen window of its own and fades in there.
TEST(WestonSaverTest, WithNeitherALayerShellNorAnXServerAFullScreenWindowShowsTheFade) {
  const Rect screen{0, 0, 800, 600};
  WestonSession weston(screen.width, screen.height);
  WaylandSaver w(weston.client_variables());
  auto saver = w.start({"/s"});
  // The shell's background and panel, shown until now, are gone under it.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return weston.screenshot().count_unlike(Rgb{0, 0, 0}) == 0;
      },
      kStart, milliseconds(50)))
      << saver->output() << weston.log();
  FadeWatch fade;
  ASSERT_TRUE(WaitUntil(
      [&] {
        fade.add(weston.screenshot());
        return fade.highest() >= 128;
      },
      seconds(60), milliseconds(20)))
      << "brightest seen: " << fade.highest() << "\n"
      << saver->output();
  EXPECT_TRUE(fade.strays.empty()) << "first stray: " << *fade.strays.begin();
  EXPECT_TRUE(Centred(LightOf(fade.shots.rbegin()->second), screen));
  saver->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*saver, 0, kEnd)) << saver->output();
}

// A scaled output: the saying at the output's real pixel size, as sharp as
// on an X screen of that size and resolution.
class ScaledOutputTest : public WaylandSaverTest {
 protected:
  ScaledOutputTest() : WaylandSaverTest({.outputs = {{0, 0, 640, 360}}, .scale = 2}) {}
};

// The X11 saver on a same-size screen and the native one show the same ink at
// the same fade level, pixel for pixel.
void ExpectInkAsOnX11(WaylandSaver& w, const std::string& output, int width, int height, int dpi) {
  std::vector<std::string> words{"石の上にも→三年"};
  store::WriteWordList(w.program_folder() / "Sorazumi", words);
  ProgramTest x11({.width = width, .height = height, .xft_dpi = dpi});
  store::WriteWordList(x11.program_folder() / "Sorazumi", words);
  auto native = w.start({"/s"});
  auto on_x = x11.start({"/s"});
  FadeWatch native_fade, x_fade;
  int common = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        native_fade.add(w.session().screenshot(output));
        x_fade.add(x11.observer().screenshot());
        for (const auto& [level, shot] : native_fade.shots)
          if (level >= 64 && x_fade.shots.count(level)) common = level;
        return common > 0;
      },
      seconds(60), milliseconds(20)))
      << native->output() << on_x->output();
  const RgbImage& a = native_fade.shots.at(common);
  const RgbImage& b = x_fade.shots.at(common);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  EXPECT_EQ(LightOf(a).box, LightOf(b).box);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += !(a.pixels[i] == b.pixels[i]);
  EXPECT_EQ(differ, 0u) << "at level " << common << "; " << SaveArtifact(a, "wayland_ink") << " "
                        << SaveArtifact(b, "x11_ink");
}

TEST_F(WaylandSaverTest, TheInkIsTheX11SaversOnAScreenOfTheSameSize) {
  ExpectInkAsOnX11(w_, first(), kFirst.width, kFirst.height, 96);
}

TEST_F(ScaledOutputTest, TheInkIsTheX11SaversAtTheRealPixelSize) {
  ExpectInkAsOnX11(w_, first(), 1280, 720, 192);
}

// The shell of the window titled `title` in the compositor's tree; empty when
// it lists none.
std::string ShellOf(const Json& node, const std::string& title) {
  if (node["name"].is_null() == false && node["name"].string() == title && !node["shell"].is_null())
    return node["shell"].string();
  for (const char* kids : {"nodes", "floating_nodes"}) {
    if (node[kids].is_null()) continue;
    for (const Json& kid : node[kids].array())
      if (std::string shell = ShellOf(kid, title); !shell.empty()) return shell;
  }
  return {};
}

// The settings dialog goes through XWayland where the session has it (its
// placement and hints are X's), natively otherwise.
class DialogWayTest : public ::testing::TestWithParam<bool> {};

TEST_P(DialogWayTest, TheDialogOpensThroughXWaylandWhereThereIsOne) {
  const bool xwayland = GetParam();
  WaylandSaver w({.outputs = {kFirst}, .xwayland = xwayland});
  auto dialog = w.start({"/c"});
  std::string shell;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shell = ShellOf(Json::Parse(w.session().swaymsg({"-r", "-t", "get_tree"})), "設定");
        return !shell.empty();
      },
      kStart, milliseconds(50)))
      << dialog->output();
  EXPECT_EQ(shell, xwayland ? "xwayland" : "xdg_shell");
  dialog->signal(SIGTERM);
  EXPECT_TRUE(ExitsWith(*dialog, 0, kEnd));
}

INSTANTIATE_TEST_SUITE_P(Sessions, DialogWayTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "with_xwayland" : "without_xwayland");
                         });

// The X way on the compositor's own X server, as GNOME users and those who
// set GDK_BACKEND=x11 get it.
class XWaylandSaverTest : public WaylandSaverTest {
 protected:
  XWaylandSaverTest() : WaylandSaverTest({.outputs = {kFirst}, .xwayland = true}) {}
  std::map<std::string, std::string> x_way() { return {{"GDK_BACKEND", "x11"}}; }
};

struct XCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Whether a client other than `d` holds the keyboard.
bool KeyboardHeldElsewhere(Display* d) {
  const int r =
      XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (r == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return r == AlreadyGrabbed;
}

TEST_F(XWaylandSaverTest, TheDisplayFightsNobodyForTheFocusAndAKeyEndsItEveryTime) {
  XObserver observer(w_.session().x_display());
  std::unique_ptr<Display, XCloser> watch(XOpenDisplay(w_.session().x_display().c_str()));
  ASSERT_TRUE(watch);
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    auto saver = w_.start({"/s"}, x_way());
    const auto window = observer.wait_viewable("Sorazumi", kStart);
    ASSERT_TRUE(window) << saver->output();
    XSelectInput(watch.get(), *window, FocusChangeMask);
    XSync(watch.get(), False);
    // The keys are the saver's: it has the focus, or holds the keyboard
    // where the compositor keeps the focus its own way.
    ASSERT_TRUE(WaitUntil(
        [&] { return observer.has_focus(*window) || KeyboardHeldElsewhere(watch.get()); }, kStart))
        << observer.describe();
    if (run == 0) {
      // Until the first saying shows, a fight for the focus would change it
      // over and over.
      ASSERT_TRUE(WaitUntil([&] { return LightOf(w_.session().screenshot(first())).brightest > 0; },
                            seconds(60), milliseconds(20)));
      int changes = 0;
      std::string seen;
      while (XPending(watch.get())) {
        XEvent e;
        XNextEvent(watch.get(), &e);
        if (e.type != FocusIn && e.type != FocusOut) continue;
        seen += std::string(e.type == FocusIn ? " in" : " out") + "(mode " +
                std::to_string(e.xfocus.mode) + ", detail " + std::to_string(e.xfocus.detail) + ")";
        // A move of the focus to or from the window itself: not the pointer's
        // passing while the focus is the pointer root's.
        if (e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyPointer &&
            e.xfocus.detail != NotifyPointerRoot && e.xfocus.detail != NotifyDetailNone)
          ++changes;
      }
      // Two tries at most (at the map, and once the focus went elsewhere),
      // each taken in and given back.
      EXPECT_LE(changes, 4) << seen;
    }
    auto key = w_.session().start_client({"xdotool", "key", "a"});
    ASSERT_TRUE(key->wait_exit(kEnd));
    EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
  }
}

// A click on the saying and a drag with the left or the right button end it
// every time too, through the compositor's X server.
enum class XGesture { ClickOnTheSaying, LeftDrag, RightDrag };

class XWaylandGestureTest : public XWaylandSaverTest,
                            public ::testing::WithParamInterface<XGesture> {};

// The light of a screenshot without the compositor's own pointer, which it
// draws over a new X window until the pointer moves onto it.
Light LightWithout(RgbImage shot, const Rect& pointer) {
  for (int y = std::max(pointer.y, 0); y < std::min(pointer.y + pointer.height, shot.height); ++y)
    for (int x = std::max(pointer.x, 0); x < std::min(pointer.x + pointer.width, shot.width); ++x)
      shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = Rgb{};
  return LightOf(shot);
}

TEST_P(XWaylandGestureTest, EndsItEveryTime) {
  XObserver observer(w_.session().x_display());
  // A pointer of the compositor's own, there before the saver starts as a
  // mouse is, resting where a drag begins.
  VncInput input(w_.session(), first());
  constexpr int kRestX = 40, kRestY = 40;
  const Rect pointer{kRestX - 8, kRestY - 8, 40, 40};
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    input.pointer(kRestX, kRestY, 0);
    auto saver = w_.start({"/s"}, x_way());
    ASSERT_TRUE(observer.wait_viewable("Sorazumi", kStart)) << saver->output();
    // The first saying stands centred: until then the pictures stand at the
    // corner where the drag begins, and a drag over a picture is the
    // picture's.
    Light light;
    ASSERT_TRUE(WaitUntil(
        [&] {
          light = LightWithout(w_.session().screenshot(first()), pointer);
          return light.brightest > 16 && Centred(light, kFirst);
        },
        seconds(60), milliseconds(50)))
        << light.box << "\n"
        << saver->output();
    // A hand moves the mouse before it presses: sway gives a window that
    // maps under a resting pointer no pointer events until the pointer moves.
    const int x =
        GetParam() == XGesture::ClickOnTheSaying ? light.box.x + light.box.width / 2 : kRestX + 16;
    const int y =
        GetParam() == XGesture::ClickOnTheSaying ? light.box.y + light.box.height / 2 : kRestY + 16;
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
      input.pointer(kRestX + (x - kRestX) * i / kSteps, kRestY + (y - kRestY) * i / kSteps, 0);
    if (GetParam() == XGesture::ClickOnTheSaying)
      input.click(x, y);
    else
      input.drag(x, y, 300, 150, GetParam() == XGesture::LeftDrag ? 1 : 4);
    EXPECT_TRUE(ExitsWith(*saver, 0, kEnd)) << saver->output();
  }
}

std::string XGestureName(const ::testing::TestParamInfo<XGesture>& info) {
  constexpr const char* kNames[] = {"click_on_the_saying", "left_drag", "right_drag"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Gestures, XWaylandGestureTest,
                         ::testing::Values(XGesture::ClickOnTheSaying, XGesture::LeftDrag,
                                           XGesture::RightDrag),
                         XGestureName);

// The compositor's arrow, resting where the saver maps, is gone from its
// first frame: not only once the pointer moves.
TEST_F(XWaylandSaverTest, TheArrowIsHiddenFromTheFirstFrame) {
  // A desktop of a colour, so that black is the saver's.
  w_.session().swaymsg({"output", "*", "bg", "#3366aa", "solid_color"});
  ASSERT_TRUE(WaitUntil(
      [&] {
        return w_.session().screenshot(first()).at(5, 5) == Rgb{0x33, 0x66, 0xaa};
      },
      kStart, milliseconds(50)));
  VncInput input(w_.session(), first());
  constexpr int kRestX = 200, kRestY = 150;
  input.pointer(kRestX, kRestY, 0);
  const Rect around{kRestX - 8, kRestY - 8, 40, 40};
  const auto inside = [&](int x, int y) {
    return x >= around.x && x < around.x + around.width && y >= around.y &&
           y < around.y + around.height;
  };
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    auto saver = w_.start({"/s"}, x_way());
    // Covered: black all over but where the arrow rests.
    int ink = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const RgbImage shot = w_.session().screenshot(first());
          bool black = true;
          ink = 0;
          for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
              const Rgb p = shot.at(x, y);
              const int v = std::max({int{p.r}, int{p.g}, int{p.b}});
              if (inside(x, y))
                ink = std::max(ink, v);
              else if (v != 0)
                black = false;
            }
          return black;
        },
        kStart, milliseconds(50)))
        << saver->output();
    EXPECT_EQ(ink, 0) << "the arrow stays drawn over the saver; "
                      << SaveArtifact(w_.session().screenshot(first()), "arrow_over_the_saver");
    saver->signal(SIGTERM);
    ASSERT_TRUE(ExitsWith(*saver, 0, kEnd));
  }
}

// The guard holds between the two ways, whichever started first.
TEST_F(XWaylandSaverTest, ASecondStartEndsAtOnceOnEitherSide) {
  for (bool x_first : {true, false}) {
    SCOPED_TRACE(x_first ? "X way first" : "native first");
    auto saver = x_first ? w_.start({"/s"}, x_way()) : w_.start({"/s"});
    ASSERT_TRUE(w_.wait_covered(kStart)) << saver->output();
    auto second_start = x_first ? w_.start({"/s"}) : w_.start({"/s"}, x_way());
    EXPECT_TRUE(ExitsWith(*second_start, 0, kEnd));
    EXPECT_TRUE(saver->running()) << saver->output();
    saver->signal(SIGTERM);
    EXPECT_TRUE(ExitsWith(*saver, 0, kEnd));
  }
}

}  // namespace
}  // namespace e2e
