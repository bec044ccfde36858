// The program as a user starts it: by its command line, on a real X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "e2e/harness/accessibility_bus.h"
#include "e2e/harness/light.h"
#include "e2e/harness/subprocess.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/settings_store.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs the saver with chosen command lines on an X server and checks what shows from outside:
// windows and their state, pixels, output and exit status. A ProgramTest supplies the server, the
// settings environment and the start call; its observer is asked about the screen as it stands,
// and its watcher keeps records of mapped windows. The tests poll with WaitUntil up to kDeadline,
// since X clients and window managers act asynchronously, and let the watcher catch up before they
// count maps. Apart from one plain test, the bodies are parameterized over command lines, screens,
// keys or the presence of a window manager.
constexpr char kDisplayTitle[] = "Sorazumi";
// The window title stands for the dialog in two roles: the program's own, and the one
// SettingsWindowElsewhereTest puts up through another process.
constexpr char kSettingsTitle[] = "設定";

// For failure messages only: {"/p", "1234"} reads "/p 1234". An empty list gets a phrase of its
// own, so the message never has a blank where the arguments should be.
std::string Join(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
  return s.empty() ? "(no arguments)" : s;
}

// Makes a test name suffix, where GoogleTest takes only letters, digits and underscores and wants
// each one unique in its suite. {"/c:1234"} becomes "SlashcColon1234" and {"/p", "1234"} becomes
// "Slashp_1234". Spelling out the punctuation keeps "/s" and "-s" apart, as "Slashs" and "Dashs".
std::string Name(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) {
    if (!s.empty()) s += "_";
    for (char c : a) {
      // The cast matters: isalnum is undefined for a negative value other than EOF, which a plain
      // char may hold.
      if (std::isalnum(static_cast<unsigned char>(c)))
        s += c;
      else
        s += c == '/' ? "Slash" : c == '-' ? "Dash" : c == ':' ? "Colon" : "_";
    }
  }
  // An empty suffix is not a valid test name, so the empty list needs a word.
  return s.empty() ? "NoArguments" : s;
}

// One case of SaverDisplayTest. The name ends up in the test name and in the screenshot's, so it
// must be unique and made of letters, digits and underscores. A dpi without a value is handed on
// as such to the server options.
struct Screen {
  const char* name;
  int width;
  int height;
  std::optional<int> dpi;
  bool window_manager;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

XServerOptions Options(const Screen& s) {
  return {.width = s.width, .height = s.height, .dpi = s.dpi, .window_manager = s.window_manager};
}

// The screen saver's display, on several screens.
class SaverDisplayTest : public ::testing::TestWithParam<Screen> {
 protected:
  // GetParam() already works while the fixture is constructed, and GoogleTest constructs a new
  // fixture per test, so each screen gets a ProgramTest of its own.
  ProgramTest t_{Options(GetParam())};
};

TEST_P(SaverDisplayTest, CoversTheWholeScreenOnTopWithFocusAndNoPointer) {
  const Screen& screen = GetParam();
  auto saver = t_.start({"/s"});
  auto window = t_.observer().wait_viewable(kDisplayTitle, kDeadline);
  // Fatal, because the checks below dereference the window.
  ASSERT_TRUE(window) << "no window titled Sorazumi; mapped: " << t_.mapped_titles()
                      << "\noutput:\n"
                      << saver->output();
  const Rect screen_rect{0, 0, screen.width, screen.height};
  // Polled, not read once: a window can become viewable before its final place and size are
  // settled. On the first screen the rectangle waited for is 0, 0, 1920, 1080.
  EXPECT_TRUE(WaitUntil([&] { return t_.observer().geometry(*window) == screen_rect; }, kDeadline))
      << t_.observer().geometry(*window);
  // The state is asked for on the screens without a window manager too.
  EXPECT_TRUE(WaitUntil([&] { return t_.observer().has_state(*window, "_NET_WM_STATE_ABOVE"); },
                        kDeadline));
  EXPECT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*window); }, kDeadline))
      << t_.observer().describe();
  // Looks at the cursor over the middle of the screen, 960, 540 on a 1920 by 1080 one, which the
  // window covers by now.
  EXPECT_TRUE(WaitUntil(
      [&] { return t_.observer().cursor_at(screen.width / 2, screen.height / 2).invisible(); },
      kDeadline));
  SaveArtifact(t_.observer().screenshot(), std::string("saver_") + screen.name);

  // Into its cycle, the first saying drawn, it still has the one window.
  EXPECT_TRUE(WaitUntil([&] { return LightOf(t_.observer().screenshot()).brightest > 16; },
                        kDeadline, milliseconds(50)))
      << saver->output();
  EXPECT_TRUE(saver->running()) << saver->output();
  // A map not yet recorded would be missing from the count below, and a second window could go
  // unnoticed.
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  // Counts from the watcher's records, so a second window that came and went is caught as well;
  // the next check counts those viewable now.
  EXPECT_EQ(t_.windows_mapped(kDisplayTitle), 1u) << t_.mapped_titles();
  EXPECT_EQ(t_.observer().find_viewable(kDisplayTitle).size(), 1u);
}

// Sizes with and without openbox, and both sizes at 120 dpi, so that neither the resolution nor
// the manager may alter the geometry the test expects.
const Screen kScreens[] = {
    {"Full_hd_no_wm", 1920, 1080, std::nullopt, false},
    {"Full_hd_openbox", 1920, 1080, std::nullopt, true},
    {"Sxga_no_wm", 1280, 1024, std::nullopt, false},
    {"Sxga_openbox_dpi120", 1280, 1024, 120, true},
    {"Full_hd_no_wm_dpi120", 1920, 1080, 120, false},
};

INSTANTIATE_TEST_SUITE_P(Screens, SaverDisplayTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// Every spelling of "run the saver" that the program accepts.
class SaverArgumentTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ProgramTest t_;
};

TEST_P(SaverArgumentTest, StartsTheDisplay) {
  auto saver = t_.start(GetParam());
  auto window = t_.observer().wait_viewable(kDisplayTitle, kDeadline);
  ASSERT_TRUE(window) << Join(GetParam()) << "; mapped: " << t_.mapped_titles() << "\n"
                      << saver->output();
  EXPECT_TRUE(WaitUntil(
      [&] {
        // The size comes from the server, as this fixture leaves the screen at ProgramTest's
        // default.
        return t_.observer().geometry(*window) ==
               Rect{0, 0, t_.server().width(), t_.server().height()};
      },
      kDeadline));
  EXPECT_TRUE(saver->running());
}

// Upper case, a dash and even another leading character count as the saver. A bare "s" does not:
// SettingsStartTest expects the dialog for it.
INSTANTIATE_TEST_SUITE_P(Spellings, SaverArgumentTest,
                         ::testing::Values(std::vector<std::string>{"/s"},
                                           std::vector<std::string>{"/S"},
                                           std::vector<std::string>{"-s"},
                                           std::vector<std::string>{"xs"}),
                         [](const auto& info) { return Name(info.param); });

// Everything else that is not a preview starts the settings dialog.
class SettingsStartTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ProgramTest t_;
};

TEST_P(SettingsStartTest, ShowsTheSettingsDialogAndKeepsRunning) {
  // In list order the display cycle, unseen behind the dialog, tells by the
  // stored position how far it has come.
  store::SettingsStore settings(t_.environment().config_home());
  // Stored before the start, so that the program finds list order already set when it comes up.
  settings.SaveSetting("ZUV", "tate", "appear", "2");
  auto program = t_.start(GetParam());
  auto window = t_.observer().wait_viewable(kSettingsTitle, kDeadline);
  ASSERT_TRUE(window) << Join(GetParam()) << "; mapped: " << t_.mapped_titles() << "\n"
                      << program->output();
  // Past its first drawing, nothing of the display has shown.
  ASSERT_TRUE(
      WaitUntil([&] { return settings.GetSetting("ZUV", "tate", "num", "") == "2"; }, kDeadline))
      << program->output();
  // The position in the store shows how far the cycle is; this shows that the dialog's window has
  // kept up too, before the picture is taken.
  ASSERT_TRUE(t_.observer().caught_up(*window, kDeadline)) << program->output();
  SaveArtifact(t_.observer().screenshot(), "settings_" + Name(GetParam()));
  EXPECT_TRUE(program->running()) << program->output();
  // Needed for the zero below to mean anything: with records outstanding, a display window that
  // did map could still count as none.
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  EXPECT_EQ(t_.windows_mapped(kDisplayTitle), 0u) << t_.mapped_titles();
}

// The empty list stands for a start without arguments and is named "NoArguments".
INSTANTIATE_TEST_SUITE_P(Arguments, SettingsStartTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/c"},
                                           std::vector<std::string>{"/c:1234"},
                                           std::vector<std::string>{"s"}),
                         [](const auto& info) { return Name(info.param); });

// Nothing to show: the program ends at once without a window.
class QuietExitTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ProgramTest t_;
};

TEST_P(QuietExitTest, ExitsAtOnceWithoutAWindow) {
  auto program = t_.start(GetParam());
  // Waiting for the exit first means the program can map nothing more once the records are read.
  EXPECT_TRUE(ExitsWith(*program, 0, kDeadline)) << Join(GetParam());
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  // Stricter than counting one title: a window of any title, or of none, fails this.
  EXPECT_TRUE(t_.watcher().records().empty()) << t_.mapped_titles();
}

// The first case is one command line of two arguments, not two cases.
INSTANTIATE_TEST_SUITE_P(Arguments, QuietExitTest,
                         ::testing::Values(std::vector<std::string>{"/p", "1234"},
                                           std::vector<std::string>{"/a"}),
                         [](const auto& info) { return Name(info.param); });

// Without an X display there is nothing to show: one line says why, and the
// status says it failed.
class NoDisplayTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ProgramTest t_;
};

TEST_P(NoDisplayTest, SaysWhyInOneLineAndFails) {
  // The entry overrides DISPLAY for this start only. It names a display number where no server is
  // expected, although the fixture has a server of its own.
  auto program = t_.start(GetParam(), {{"DISPLAY", ":65000"}});
  EXPECT_TRUE(ExitsWith(*program, 1, kDeadline)) << Join(GetParam());
  const std::string out = program->output();
  EXPECT_NE(out.find("sorazumi: "), std::string::npos) << out;
  // Counts line ends, so a message without its final newline fails with 0 just as a second line
  // fails with 2.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// Here "/p" comes without a window number and must fail with 1; with a number and a display,
// QuietExitTest expects 0.
INSTANTIATE_TEST_SUITE_P(Arguments, NoDisplayTest,
                         ::testing::Values(std::vector<std::string>{"/s"},
                                           std::vector<std::string>{"/p"},
                                           std::vector<std::string>{}),
                         [](const auto& info) { return Name(info.param); });

// A settings dialog of another program is up: every start gives way to it.
class SettingsWindowElsewhereTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  // Puts the other program's window up before the test body starts the saver. A failed ASSERT here
  // returns from SetUp only, but GoogleTest then skips the body.
  void SetUp() override {
    SubprocessOptions o;
    // WM_NAME in COMPOUND_TEXT, as older toolkits set it: "設定" in EUC-JP hex.
    o.argv = {X_TITLE_WINDOW, "ctext", "c0dfc4ea", (dir_.path() / "ready").string()};
    // Starts from the whole current environment and changes only DISPLAY, so the helper keeps
    // whatever else it needs to run.
    o.env = CurrentEnvironment();
    o.env["DISPLAY"] = t_.server().display_name();
    other_ = std::make_unique<Subprocess>(o);
    ASSERT_TRUE(
        WaitUntil([&] { return std::filesystem::exists(dir_.path() / "ready"); }, kDeadline));
    // The ready file is the helper's own word; this waits until the window can also be found by
    // its title from another connection, as the program under test will have to find it.
    ASSERT_TRUE(
        WaitUntil([&] { return !t_.observer().find_windows(kSettingsTitle).empty(); }, kDeadline));
    // front() is valid because the wait above ended on a list that was not empty.
    other_window_ = t_.observer().find_windows(kSettingsTitle).front();
  }

  // Members are destroyed in reverse order, so the handle of the other process goes before the
  // folder and the server that process uses.
  ProgramTest t_;
  TempDir dir_;
  std::unique_ptr<Subprocess> other_;
  Window other_window_ = 0;
};

TEST_P(SettingsWindowElsewhereTest, StartExitsAtOnceAndMapsNothing) {
  auto program = t_.start(GetParam());
  EXPECT_TRUE(ExitsWith(*program, 0, kDeadline)) << Join(GetParam());
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  // The records may hold the other program's own window, so they are compared with it and not
  // expected to be empty.
  for (const MapRecord& r : t_.watcher().records())
    EXPECT_EQ(r.window, other_window_) << "mapped: " << t_.mapped_titles();
}

INSTANTIATE_TEST_SUITE_P(Arguments, SettingsWindowElsewhereTest,
                         ::testing::Values(std::vector<std::string>{"/s"},
                                           std::vector<std::string>{"/c"},
                                           std::vector<std::string>{}),
                         [](const auto& info) { return Name(info.param); });

// The running saver's window is found whether or not a window manager frames
// its windows.
class SecondSaverTest : public ::testing::TestWithParam<bool> {};

// The ProgramTest is a local here, built straight from the parameter. The first window must be
// viewable before the second start; otherwise the two would race and either might be the one to
// stay.
TEST_P(SecondSaverTest, ExitsAtOnceWhileOneRuns) {
  ProgramTest t({.window_manager = GetParam()});
  auto first = t.start({"/s"});
  ASSERT_TRUE(t.observer().wait_viewable(kDisplayTitle, kDeadline)) << first->output();
  auto second = t.start({"/s"});
  EXPECT_TRUE(ExitsWith(*second, 0, kDeadline));
  EXPECT_TRUE(first->running());
  ASSERT_TRUE(t.watcher().catch_up(kDeadline));
  // Still one after two starts: the second ended without mapping a display of its own, even
  // briefly.
  EXPECT_EQ(t.windows_mapped(kDisplayTitle), 1u) << t.mapped_titles();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, SecondSaverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });

// The settings folder is written only when the user saves settings. (An input
// method's GTK module makes a folder of its own in the same config home.)
class SettingsFolderTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ProgramTest t_;
};

TEST_P(SettingsFolderTest, StaysEmpty) {
  // Decides both the title to wait for and whether there is a fade to wait for; the dialog has no
  // such picture.
  const bool saver = GetParam() == std::vector<std::string>{"/s"};
  auto program = t_.start(GetParam());
  const auto window =
      t_.observer().wait_viewable(saver ? kDisplayTitle : kSettingsTitle, kDeadline);
  ASSERT_TRUE(window) << t_.mapped_titles() << "\n" << program->output();
  // Up and answering; the saver into its cycle, its first saying drawn.
  ASSERT_TRUE(t_.observer().caught_up(*window, kDeadline)) << program->output();
  if (saver) {
    ASSERT_TRUE(WaitUntil([&] { return LightOf(t_.observer().screenshot()).brightest > 16; },
                          kDeadline, milliseconds(50)))
        << program->output();
  }
  // Ended before the look, so the program cannot make the folder after it has been found missing.
  program->kill();
  // Looks for this one folder and not for an empty config home, where other modules may write.
  EXPECT_FALSE(std::filesystem::exists(t_.environment().config_home() / "ZUV"));
}

INSTANTIATE_TEST_SUITE_P(Arguments, SettingsFolderTest,
                         ::testing::Values(std::vector<std::string>{"/s"},
                                           std::vector<std::string>{"/c"}),
                         [](const auto& info) { return Name(info.param); });

// A folder where the settings file should be: one line about it, the defaults, and the saver
// runs its cycle; the folder stays.
TEST(SettingsFileThatIsAFolder, LeavesTheSaverRunningOnTheDefaults) {
  ProgramTest t;
  const std::filesystem::path file = t.environment().config_home() / "ZUV" / "settings.ini";
  // Creates the parent and then settings.ini itself as a directory, so opening it as a file cannot
  // work. It must be there before the start.
  std::filesystem::create_directories(file);
  auto saver = t.start({"/s"});
  ASSERT_TRUE(t.observer().wait_viewable(kDisplayTitle, kDeadline)) << t.mapped_titles() << "\n"
                                                                    << saver->output();
  // The first saying fades in.
  EXPECT_TRUE(WaitUntil([&] { return LightOf(t.observer().screenshot()).brightest >= 128; },
                        kDeadline, milliseconds(300)))
      << saver->output();
  EXPECT_TRUE(saver->running()) << saver->output();
  // Ended before its output is read, so that the line count is final.
  saver->kill();
  const std::string output = saver->output();
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  // The path must stand right before the system's text for EISDIR, which tells the user which file
  // is meant.
  EXPECT_NE(output.find(file.string() + ": Is a directory"), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

// Without its word list the saver says so, and never shows its display.
class MissingWordListTest : public ::testing::TestWithParam<bool> {
 protected:
  // Built without a word list and with the window manager as the parameter says; the empty braces
  // leave the dpi without a value.
  ProgramTest t_{
      XServerOptions{.width = 1280, .height = 1024, .dpi = {}, .window_manager = GetParam()},
      InstalledProgram::WordList::kNone};
};

TEST_P(MissingWordListTest, MessageBoxThenExit) {
  // The bus has to be up before the program starts, because its variables go into the program's
  // environment. Declared earlier than the program, it is also destroyed later. Without AT-SPI the
  // map stays empty and the start is an ordinary one.
  std::unique_ptr<AccessibilityBus> bus;
  std::map<std::string, std::string> env;
  if (AccessibilityBus::Available()) {
    bus = std::make_unique<AccessibilityBus>(t_.server());
    env = bus->environment();
  }
  auto program = t_.start({"/s"}, env);
  std::optional<MapRecord> dialog;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Takes a window that has a title and is viewable now; untitled helper windows are passed
        // over. If several fit, the last record wins.
        for (const MapRecord& r : t_.watcher().records())
          if (!r.titles.empty() && t_.observer().viewable(r.window)) dialog = r;
        return dialog.has_value();
      },
      kDeadline))
      << "no window shown; output:\n"
      << program->output();
  const std::string title = dialog->titles.front();
  SaveArtifact(t_.observer().screenshot(), "missing_word_list");

  if (bus) {
    // What a screen reader reads out.
    bool text_found = false, button_found = false;
    // The result is dropped on purpose: the two flags are checked one by one below, so a failure
    // says which part is missing. They stay set from one poll to the next, as the tree may fill in
    // gradually.
    WaitUntil(
        [&] {
          auto nodes = bus->window_nodes(title);
          if (!nodes) return false;
          for (const AccessibleNode& n : *nodes) {
            // The message may be exposed as a node's name or as its text, so either will do.
            if (n.name.find("データファイルがありません") != std::string::npos ||
                n.text.find("データファイルがありません") != std::string::npos)
              text_found = true;
            if (n.role == "push button" && !n.name.empty()) button_found = true;
          }
          return text_found && button_found;
        },
        kDeadline, milliseconds(200));
    EXPECT_TRUE(text_found) << "the message is not readable through AT-SPI";
    EXPECT_TRUE(button_found) << "no named button through AT-SPI";
  } else {
    // The dialog is still checked by its window and by Return closing it.
    std::cerr << "note: AT-SPI unavailable (python3-gi, gir1.2-atspi-2.0, at-spi2-core); "
                 "the message text is not read\n";
  }

  // The key goes to whichever window has the focus, so Return sent earlier could miss the dialog.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(dialog->window); }, kDeadline))
      << t_.observer().describe();
  t_.input().key("Return");
  // Status 0 even though the word list is missing: the message box has already told the user.
  EXPECT_TRUE(ExitsWith(*program, 0, kDeadline));
  ASSERT_TRUE(t_.watcher().catch_up(kDeadline));
  EXPECT_EQ(t_.windows_mapped(kDisplayTitle), 0u) << t_.mapped_titles();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MissingWordListTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWm"; });

// Any key ends the saver.
class SaverKeyTest : public ::testing::TestWithParam<const char*> {
 protected:
  ProgramTest t_;
};

TEST_P(SaverKeyTest, EndsTheSaver) {
  auto saver = t_.start({"/s"});
  auto window = t_.observer().wait_viewable(kDisplayTitle, kDeadline);
  ASSERT_TRUE(window) << saver->output();
  // Without the focus the key would go elsewhere and the saver would run on until the deadline.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*window); }, kDeadline));
  t_.input().key(GetParam());
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
}

// These are X keysym names. With no name generator given, GoogleTest numbers the cases 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Keys, SaverKeyTest, ::testing::Values("a", "Escape", "space"));

}  // namespace
}  // namespace e2e
