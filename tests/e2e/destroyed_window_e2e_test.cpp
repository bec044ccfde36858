// Another program destroys one of the program's windows, as `xdotool
// windowclose` does: the program takes it as the close box.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::seconds;

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What GLib logs for a critical or a warning: none is expected.
::testing::AssertionResult LogsNoComplaint(const std::string& output) {
  for (const char* mark : {"-CRITICAL **", "-WARNING **"})
    if (output.find(mark) != std::string::npos)
      return ::testing::AssertionFailure() << "logged:\n" << output;
  return ::testing::AssertionSuccess();
}

// The hidden window that GTK makes for each program and names after it,
// which window tools find by that name.
Window ClientLeader(Display* d, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  Window leader = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, "WM_CLIENT_LEADER", False), 0, 1, False, XA_WINDOW,
                         &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32)
    leader = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return leader;
}

void Destroy(XObserver& observer, Window w) {
  XDestroyWindow(observer.display(), w);
  XSync(observer.display(), False);
}

enum class Target { kItsWindow, kTheLeader };

struct Case {
  const char* name;
  std::vector<std::string> args;
  const char* title;
  Target target;
  bool window_manager;
};

class DestroyedWindowTest : public ::testing::TestWithParam<Case> {
 protected:
  DestroyedWindowTest()
      : t_(XServerOptions{
            .width = 1280, .height = 1024, .window_manager = GetParam().window_manager}) {
    store::WriteWordList(word_list(), {"石の上にも三年", "急がば回れ"});
  }
  std::filesystem::path word_list() const { return t_.program_folder() / "Sorazumi"; }
  std::filesystem::path settings_file() {
    return t_.environment().config_home() / "ZUV" / "settings.ini";
  }

  ProgramTest t_;
};

TEST_P(DestroyedWindowTest, EndsTheProgramAsItsCloseBoxDoesWritingNothing) {
  const Case& c = GetParam();
  const std::string before = ReadBytes(word_list());
  auto program = t_.start(c.args);
  const auto window = t_.observer().wait_viewable(c.title, kDeadline);
  ASSERT_TRUE(window) << t_.mapped_titles() << "\n" << program->output();
  // Shown and settled: it has the keyboard.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*window); }, kDeadline))
      << program->output();
  Window target = *window;
  if (c.target == Target::kTheLeader) {
    target = ClientLeader(t_.observer().display(), *window);
    ASSERT_NE(target, 0u);
  }
  Destroy(t_.observer(), target);
  EXPECT_TRUE(ExitsWith(*program, 0, kDeadline));
  EXPECT_TRUE(LogsNoComplaint(program->output()));
  EXPECT_EQ(ReadBytes(word_list()), before);
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DestroyedWindowTest,
    ::testing::Values(Case{"Dialog", {}, "設定", Target::kItsWindow, false},
                      Case{"DialogOpenbox", {}, "設定", Target::kItsWindow, true},
                      Case{"DialogLeader", {}, "設定", Target::kTheLeader, false},
                      Case{"Saver", {"/s"}, "Sorazumi", Target::kItsWindow, false},
                      Case{"SaverOpenbox", {"/s"}, "Sorazumi", Target::kItsWindow, true},
                      Case{"SaverLeaderOpenbox", {"/s"}, "Sorazumi", Target::kTheLeader, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A message box destroyed is a message box closed: the dialog goes on.
TEST(DestroyedMessageBoxTest, ClosesItAndTheDialogGoesOn) {
  ProgramTest t(XServerOptions{.width = 1280, .height = 1024, .window_manager = true});
  store::WriteWordList(t.program_folder() / "Sorazumi", {"石の上にも三年"});
  auto program = t.start({});
  const auto dialog = t.observer().wait_viewable("設定", kDeadline);
  ASSERT_TRUE(dialog) << t.mapped_titles() << "\n" << program->output();
  ASSERT_TRUE(WaitUntil([&] { return t.observer().has_focus(*dialog); }, kDeadline));
  // The middle of 「削除」: its twips (240 + 2040 + 606, 240 + 3360 + 186) at
  // 15 a pixel within the client area.
  const Rect client = t.observer().geometry(*dialog);
  t.input().click(client.x + 192, client.y + 252);
  const auto box = t.observer().wait_viewable("sorazumi", kDeadline);
  ASSERT_TRUE(box) << t.mapped_titles() << "\n" << program->output();
  Destroy(t.observer(), *box);
  // Back from the box, the dialog takes the keyboard again.
  EXPECT_TRUE(WaitUntil([&] { return t.observer().has_focus(*dialog); }, kDeadline))
      << program->output();
  EXPECT_TRUE(program->running());
  EXPECT_TRUE(t.observer().viewable(*dialog));
  t.input().close_box(*dialog);
  EXPECT_TRUE(ExitsWith(*program, 0, kDeadline));
  EXPECT_TRUE(LogsNoComplaint(program->output()));
}

}  // namespace
}  // namespace e2e
