// The saver inside a screen-saver host's window: a window of the test's own
// stands for the host's, given by $XSCREENSAVER_WINDOW or -window-id.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "host_window.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Its red is 0, so the background adds nothing to what is measured as ink in the red channel.
constexpr Rgb kBackground{0x00, 0x00, 0x40};   // backcolor 0x400000, blue in BGR
constexpr unsigned long kHostGrey = 0x808080;  // the host's own window background
constexpr Rgb kHostGreyRgb{0x80, 0x80, 0x80};

// The saying's light on the host's blue background: its red channel.
Light InkOf(const RgbImage& shot) { return LightOf(shot, 16, Channel::Red); }

// Pixels whose red channel is lit: the saying's ink, on the root or a window.
std::size_t LitPixels(const RgbImage& shot) {
  std::size_t n = 0;
  // The host's grey has a red of 128 and would count as lit, so this suits shots in which no bare
  // host window shows.
  for (const Rgb& p : shot.pixels) n += p.r > 100;
  return n;
}

// Pixels outside `hole` that differ between two shots of the screen.
std::size_t ChangedOutside(const RgbImage& a, const RgbImage& b, const Rect& hole) {
  // Both shots must have the same size: b is read at a's coordinates.
  std::size_t n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!hole.contains(x, y) && !(a.at(x, y) == b.at(x, y))) ++n;
  return n;
}

// Each case has its own 800 by 600 screen and installed program. No window manager is asked for,
// so a host window stands exactly where it was created and its rect() finds it in a screenshot.
class HostTest : public ::testing::Test {
 protected:
  explicit HostTest(InstalledProgram::WordList list = InstalledProgram::WordList::kSample)
      : t_({.width = 800, .height = 600}, list) {}

  // Replaces the whole list; the cases call it before they start the saver.
  void write_words(const std::vector<std::string>& words) {
    store::WriteWordList(t_.program_folder() / "Sorazumi", words);
  }
  // Made anew for each call, so a value read after the saver's exit does not come from an object
  // that is older than the saver's writes.
  store::SettingsStore settings() { return store::SettingsStore(t_.environment().config_home()); }
  void set(const std::string& key, const std::string& value) {
    settings().SaveSetting("ZUV", "tate", key, value);
  }
  // The key lines of the store's one file, in order; empty when there is none.
  std::vector<std::string> stored_keys() {
    // Lines without '=' are passed over, and the first '=' ends the key, so a value may contain
    // more of them.
    std::vector<std::string> keys;
    std::ifstream in(t_.environment().config_home() / "ZUV" / "settings.ini");
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    return keys;
  }

  std::unique_ptr<HostWindow> make_window(Rect rect) {
    return std::make_unique<HostWindow>(t_.server().display_name(), rect, kHostGrey);
  }
  // Waits until the saver has taken the window: from then on it ends by the
  // host's signals.
  void wait_taken(HostWindow& window, Program& saver) {
    // The sign is another client's selection of structure events on the window, asked for over the
    // window's own connection.
    ASSERT_TRUE(WaitUntil([&] { return window.taken_by_another_client(); }, kDeadline))
        << saver.output();
  }
  // Pixels count from the window's corner: with the window at (100, 80), (597, 397) here is (697,
  // 477) on the screen.
  RgbImage shot(const HostWindow& window) { return t_.observer().screenshot(window.rect()); }
  // The windows but the host's ever mapped.
  std::string others_mapped(const HostWindow& window, const HostWindow* second = nullptr) {
    // Returns titles rather than a count, so that a failed comparison with "" names the windows.
    // The watcher must have caught up first, or a late window could be missed.
    std::string s;
    for (const MapRecord& r : t_.watcher().records())
      if (r.window != window.id() && (!second || r.window != second->id()) &&
          r.kind == MapRecord::kMapped)
        s += (r.titles.empty() ? std::string("(untitled)") : r.titles.front()) + " ";
    return s;
  }

  ProgramTest t_;
};

TEST_F(HostTest, TheCycleFadesInCentredInTheWindowOfTheVariableAndEndsOnSigterm) {
  // Two sayings are the shortest list in which the stored position can move on and come back to 0.
  write_words({"急がば回れ", "一"});
  set("backcolor", "4194304");  // 0x400000
  set("appear", "2");           // list order: the position is what the cycle stores
  // Taken before the host's window exists; the comparison at the end leaves out that window's
  // rectangle.
  const RgbImage before = t_.observer().screenshot();
  auto window = make_window({100, 80, 600, 400});
  // Holds the saver between taking the window and its first drawing, a state that would otherwise
  // pass too quickly to photograph.
  HeldClock clock;
  auto saver = t_.start({"-root"}, {{"XSCREENSAVER_WINDOW", window->id_text()}}, &clock);
  wait_taken(*window, *saver);
  // If the clock were running, the checks of the undrawn window would depend on timing.
  ASSERT_TRUE(HeldClock::InEffect(saver->pid())) << "the saver's clock runs";

  // The window's background as the setting says, the black squares of the
  // pictures at their first places top left, the saying not yet drawn: the
  // first drawing waits for the clock.
  ASSERT_TRUE(WaitUntil([&] { return shot(*window).at(597, 397) == kBackground; }, kDeadline))
      << saver->output();
  const RgbImage first = shot(*window);
  SaveArtifact(first, "host_window_before_the_first_drawing");
  // Rgb{} is black. The far corner already has the blue background, so black here is the square
  // and not an unpainted window.
  EXPECT_EQ(first.at(2, 2), Rgb{}) << "a picture's square";
  EXPECT_EQ(InkOf(first).brightest, 0);
  clock.release();

  // The first drawing takes the squares away; the fade brings the saying up.
  ASSERT_TRUE(WaitUntil([&] { return shot(*window).at(2, 2) == kBackground; }, kDeadline))
      << saver->output();
  // A level from 1 to 100 must be seen before one above 100, which tells a fade from a saying that
  // appears at full strength. The last level is kept for the failure message.
  int rising = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        rising = InkOf(shot(*window)).brightest;
        return rising > 0 && rising <= 100;
      },
      kDeadline, milliseconds(50)))
      << "no dim level on the way up; the last " << rising << "\n"
      << saver->output();
  ASSERT_TRUE(
      WaitUntil([&] { return InkOf(shot(*window)).brightest > 100; }, kDeadline, milliseconds(50)))
      << saver->output();
  const RgbImage lit = shot(*window);
  SaveArtifact(lit, "host_window_fading_in");
  const Light ink = InkOf(lit);
  // 300 and 200 are the middle of the 600 by 400 window.
  EXPECT_NEAR(ink.box.x + ink.box.width / 2, 300, 30) << ink.box;
  EXPECT_NEAR(ink.box.y + ink.box.height / 2, 200, 30) << ink.box;
  EXPECT_GT(ink.box.height, ink.box.width) << "a column of characters";
  EXPECT_EQ(lit.at(2, 2), kBackground);
  EXPECT_EQ(lit.at(597, 397), kBackground);

  EXPECT_EQ(ChangedOutside(before, t_.observer().screenshot(), window->rect()), 0u)
      << "nothing drawn outside the host's window";
  // The records are complete only up to what the watcher has read, so it catches up before they
  // are judged.
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  EXPECT_EQ(others_mapped(*window), "") << "no window of the saver's own";

  ASSERT_EQ(::kill(saver->pid(), SIGTERM), 0);
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  // The first two keys are the test's own; the saver has added num and nothing else.
  EXPECT_EQ(stored_keys(), (std::vector<std::string>{"backcolor", "appear", "num"}));
  EXPECT_EQ(settings().GetSetting("ZUV", "tate", "num", ""), "0")
      << "the first saying drawn and the second chosen: the list starts again";
}

TEST_F(HostTest, APreviewShowsASayingTooTallForItWholeAndInProportion) {
  // Two columns, the longer of seven characters: taller than the preview,
  // not than the screen. Two savers at once, as a host runs them: the
  // preview's, and one in a window that holds the saying at its own size.
  write_words({"石の上にも三年→急がば回れ"});
  // The windows must not overlap, since the shots come from the screen: the preview ends at 320,
  // the other runs from 330 to 800, the screen's right edge.
  auto preview = make_window({0, 0, 320, 240});
  auto full = make_window({330, 0, 470, 600});
  // One saver gets the option with a single dash, the other with two, so both spellings are
  // covered.
  auto small_saver = t_.start({"-window-id", preview->id_text()});
  auto large_saver = t_.start({"--window-id", full->id_text()});
  wait_taken(*preview, *small_saver);
  wait_taken(*full, *large_saver);
  // The grey's red of 128 would pass for ink above 100, so the preview has to be black before its
  // light is measured.
  ASSERT_TRUE(WaitUntil([&] { return shot(*preview).at(2, 2) == Rgb{}; }, kDeadline))
      << "the host's grey painted over in black; " << small_saver->output();
  auto lit = [&](const HostWindow& w) { return InkOf(shot(w)).brightest > 100; };
  ASSERT_TRUE(WaitUntil([&] { return lit(*preview) && lit(*full); }, kDeadline, milliseconds(100)))
      << small_saver->output() << large_saver->output();
  const RgbImage small_shot = shot(*preview);
  SaveArtifact(small_shot, "host_preview_scaled");
  const Light small = InkOf(small_shot);
  const Light large = InkOf(shot(*full));

  // Were the saying shorter than 240, nothing would need shrinking and the checks below would
  // prove nothing.
  ASSERT_GT(large.box.height, 240) << "the saying is taller than the preview: " << large.box;
  EXPECT_GE(small.box.y, 0);
  EXPECT_LE(small.box.y + small.box.height, 240);
  EXPECT_GT(small.box.height, 200) << "as large as the preview's height allows: " << small.box;
  // A clipped saying would keep its width; a whole one shrinks in both ways.
  const double small_ratio = static_cast<double>(small.box.width) / small.box.height;
  const double large_ratio = static_cast<double>(large.box.width) / large.box.height;
  EXPECT_NEAR(small_ratio, large_ratio, large_ratio * 0.08) << small.box << " vs " << large.box;
  EXPECT_NEAR(small.box.x + small.box.width / 2, 160, 8) << small.box;
  EXPECT_NEAR(small.box.y + small.box.height / 2, 120, 8) << small.box;

  // Only the preview's saver gets the signal; the other has to go on running.
  ASSERT_EQ(::kill(small_saver->pid(), SIGTERM), 0);
  EXPECT_TRUE(ExitsWith(*small_saver, 0, kDeadline));
  EXPECT_TRUE(large_saver->running()) << "each saver ends alone";
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  // Both host windows are the test's own and are left out.
  EXPECT_EQ(others_mapped(*preview, full.get()), "");
}

TEST_F(HostTest, FollowsTheHostsResizeAndRepaintsWhatTheHostUncovers) {
  write_words({"一"});
  auto window = make_window({0, 0, 320, 240});
  auto saver = t_.start({"-window-id", window->id_text()});
  wait_taken(*window, *saver);
  // Takes a new screenshot at each call and reads the window's current rect(), so it follows a
  // resize.
  auto centre_of_ink = [&] {
    const Light ink = InkOf(shot(*window));
    return std::pair(ink.box.x + ink.box.width / 2, ink.box.y + ink.box.height / 2);
  };
  // Four pixels of play are far less than the way from the old centre to the new one, so the old
  // position cannot pass for the new.
  auto near = [](std::pair<int, int> p, int x, int y) {
    return std::abs(p.first - x) <= 4 && std::abs(p.second - y) <= 4;
  };
  ASSERT_TRUE(WaitUntil([&] { return shot(*window).at(2, 2) == Rgb{}; }, kDeadline))
      << saver->output();
  ASSERT_TRUE(
      WaitUntil([&] { return InkOf(shot(*window)).brightest > 60; }, kDeadline, milliseconds(100)))
      << saver->output();
  ASSERT_TRUE(near(centre_of_ink(), 160, 120));

  // rect() changes with the call, so later shots are 500 by 400 and the centre to wait for moves
  // from (160, 120) to (250, 200).
  window->resize(500, 400);
  EXPECT_TRUE(WaitUntil([&] { return near(centre_of_ink(), 250, 200); }, kDeadline))
      << "the saying is centred on the new size; ink at " << centre_of_ink().first << ","
      << centre_of_ink().second;
  // (495, 395) lies in the part that the resize added to the old 320 by 240.
  EXPECT_TRUE(WaitUntil([&] { return shot(*window).at(495, 395) == Rgb{}; }, kDeadline))
      << "the new part has the background";

  // Background and saying must both come back, though the size is unchanged and no resize prompts
  // the saver to draw.
  window->remap();
  EXPECT_TRUE(
      WaitUntil([&] { return shot(*window).at(2, 2) == Rgb{} && near(centre_of_ink(), 250, 200); },
                kDeadline))
      << "painted anew after the server cleared it";
  EXPECT_TRUE(saver->running()) << saver->output();
}

TEST_F(HostTest, WithoutTheVariableDrawsOnTheRootWindow) {
  // With neither a variable nor an id given by the test, the root window is the target, and the
  // middle of the 800 by 600 screen is (400, 300).
  auto saver = t_.start({"--root"});
  ASSERT_TRUE(WaitUntil([&] { return LitPixels(t_.observer().screenshot()) > 0; }, kDeadline,
                        milliseconds(100)))
      << saver->output();
  const Light ink = InkOf(t_.observer().screenshot());
  EXPECT_NEAR(ink.box.x + ink.box.width / 2, 400, 30) << ink.box;
  EXPECT_NEAR(ink.box.y + ink.box.height / 2, 300, 30) << ink.box;
  ASSERT_EQ(::kill(saver->pid(), SIGTERM), 0);
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  // There is no host window in this case, so not even one record is allowed.
  EXPECT_TRUE(t_.watcher().records().empty()) << t_.mapped_titles();
}

class HostWithoutWordListTest : public HostTest {
 protected:
  HostWithoutWordListTest() : HostTest(InstalledProgram::WordList::kNone) {}
};

TEST_F(HostWithoutWordListTest, SaysSoOnStandardErrorWithoutADialogOverTheHost) {
  auto window = make_window({0, 0, 320, 240});
  auto saver = t_.start({"-window-id", window->id_text()});
  // No wait_taken() here: the saver ends by itself. A missing list gives status 0, unlike a bad
  // window id, which gives 1.
  ASSERT_TRUE(ExitsWith(*saver, 0, kDeadline));
  EXPECT_NE(saver->output().find("データファイルがありません"), std::string::npos)
      << saver->output();
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  EXPECT_EQ(others_mapped(*window), "");
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct SignalCase {
  const char* name;
  int signal;
};

class HostSignalTest : public HostTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(HostSignalTest, EndsWithStatusZeroAtOnce) {
  auto window = make_window({0, 0, 320, 240});
  auto saver = t_.start({"-window-id", window->id_text()});
  // A signal that came earlier could still have its default effect, and the process would die of
  // it instead of ending with status 0.
  wait_taken(*window, *saver);
  ASSERT_EQ(::kill(saver->pid(), GetParam().signal), 0);
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  EXPECT_EQ(others_mapped(*window), "");
}

// The last argument names the instances, as in
// Signals/HostSignalTest.EndsWithStatusZeroAtOnce/term.
INSTANTIATE_TEST_SUITE_P(Signals, HostSignalTest,
                         ::testing::Values(SignalCase{"term", SIGTERM}, SignalCase{"int", SIGINT},
                                           SignalCase{"hup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, EndsWithStatusZeroWhenTheHostDestroysItsWindow) {
  auto window = make_window({0, 0, 320, 240});
  auto saver = t_.start({"--window-id", window->id_text()});
  wait_taken(*window, *saver);
  // The window is destroyed only after the saver has painted in it, so the loss meets a saver at
  // work and not one still starting.
  ASSERT_TRUE(WaitUntil([&] { return shot(*window).at(2, 2) == Rgb{}; }, kDeadline))
      << "painted black first; " << saver->output();
  window->destroy();
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  // Drawing in a destroyed window brings a BadWindow error, which Xlib's default handler prints
  // before it exits with status 1. Silence and status 0 together show that it did not come to
  // that.
  EXPECT_EQ(saver->output(), "") << "ended quietly";
}

struct BadStartCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* saver_window;  // null: unset
};

// GoogleTest finds these by argument-dependent lookup, so they must stay in the namespace of their
// types; failures then show the case's name instead of its bytes.
void PrintTo(const BadStartCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class HostBadIdTest : public HostTest, public ::testing::WithParamInterface<BadStartCase> {};

TEST_P(HostBadIdTest, SaysSoOnOneLineEndsWithStatusOneAndDrawsNothing) {
  const BadStartCase& c = GetParam();
  // The saver is never told of this window. It stands there as a witness: its grey would show any
  // stray painting.
  auto window = make_window({0, 0, 320, 240});
  const RgbImage before = t_.observer().screenshot();
  std::map<std::string, std::string> env;
  // A null pointer must not be assigned to a std::string, and leaving the entry out is what keeps
  // the variable out of the test's settings.
  if (c.saver_window) env["XSCREENSAVER_WINDOW"] = c.saver_window;
  auto saver = t_.start(c.arguments, env);
  ASSERT_TRUE(ExitsWith(*saver, 1, kDeadline));
  const std::string out = saver->output();
  // One newline means one complete line; the rfind from position 0 then tests only whether the
  // text begins with the program's name.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(out.rfind("sorazumi: ", 0), 0u) << out;
  // Whatever the saver asked of the server before it ended has been done.
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  const RgbImage after = t_.observer().screenshot();
  EXPECT_EQ(ChangedOutside(before, after, {}), 0u) << "nothing drawn anywhere";
  // (10, 10) lies inside the host's window, which must still have its own background and not the
  // saver's black.
  EXPECT_EQ(after.at(10, 10), kHostGreyRgb);
  EXPECT_EQ(others_mapped(*window), "");
}

// Five cases give the id as an argument and two through the variable. They cover text that is no
// number, a missing value, zero, and well-formed ids that name no window; all must end alike.
INSTANTIATE_TEST_SUITE_P(
    Ids, HostBadIdTest,
    ::testing::Values(BadStartCase{"no_such_window", {"-window-id", "0x1fffff"}, nullptr},
                      BadStartCase{"zero", {"--window-id", "0"}, nullptr},
                      BadStartCase{"missing_id", {"-window-id"}, nullptr},
                      BadStartCase{"bad_hex", {"-window-id", "0xZZ"}, nullptr},
                      BadStartCase{"trailing_letters", {"--window-id", "12abc"}, nullptr},
                      BadStartCase{"variable_not_a_number", {"-root"}, "window"},
                      BadStartCase{"variable_no_such_window", {"--root"}, "0x1fffff"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
