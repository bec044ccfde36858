// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"
#include "e2e/harness/wait.h"

namespace {

using gtk_test::Server;

// A window of another process with its title in one encoding.
class ForeignWindow {
 public:
  // Starts the helper program and waits up to five seconds for it to create the "ready" file. A
  // timeout does not throw; it leaves ready() false, so a test must check that before it searches.
  ForeignWindow(const std::string& display, const std::string& mode, const std::string& title,
                bool mapped) {
    e2e::SubprocessOptions o;
    o.argv = {X_TITLE_WINDOW, mode, title, (dir_.path() / "ready").string()};
    if (!mapped) o.argv.push_back("unmapped");
    o.env = e2e::CurrentEnvironment();
    // Set on a copy of the environment, so the helper opens its window on the test's display while
    // this process keeps its own setting.
    o.env["DISPLAY"] = display;
    o.output = dir_.path() / "log";
    process_ = std::make_unique<e2e::Subprocess>(o);
    ready_ = e2e::WaitUntil([&] { return std::filesystem::exists(dir_.path() / "ready"); },
                            std::chrono::seconds(5));
  }
  bool ready() const { return ready_; }

 private:
  // Declared before the process so that it is destroyed after it: the helper's log and ready file
  // live in this folder.
  e2e::TempDir dir_;
  std::unique_ptr<e2e::Subprocess> process_;
  bool ready_ = false;
};

// The form of raw_title depends on the mode: hex bytes for ctext and string, plain text for netwm
// and utf8. The name becomes the test's suffix, so it must be unique and made of letters and
// digits.
struct TitleCase {
  const char* name;
  const char* mode;
  const char* raw_title;  // as x_title_window takes it
  bool mapped;
  const char* looked_for;
  bool found;
};

class FindWindowTest : public ::testing::TestWithParam<TitleCase> {
 protected:
  void SetUp() override { backend_ = gtk_test::NewBackend(); }
  std::unique_ptr<toolkit::Backend> backend_;
};

TEST_P(FindWindowTest, ExactTitleOfAnotherProgram) {
  const TitleCase& c = GetParam();
  ForeignWindow window(Server().display_name(), c.mode, c.raw_title, c.mapped);
  ASSERT_TRUE(window.ready());
  // Give a window manager the time to frame it.
  gtk_test::PumpFor(*backend_, std::chrono::milliseconds(100));
  // The whole title has to match, case included: "設" does not find "設定", nor "café" the window
  // called "Café".
  EXPECT_EQ(backend_->find_top_level_window(c.looked_for), c.found);
}

// "設定" in EUC-JP is C0DF C4EA; "Café" in Latin-1 is 43 61 66 E9.
const TitleCase kTitleCases[] = {
    {"CompoundText", "ctext", "c0dfc4ea", true, "設定", true},
    {"CompoundTextUnmapped", "ctext", "c0dfc4ea", false, "設定", true},
    {"CompoundTextPrefixIsNotEnough", "ctext", "c0dfc4ea", true, "設", false},
    {"NetWmNameOnly", "netwm", "設定", true, "設定", true},
    {"NetWmNameLonger", "netwm", "設定 2", true, "設定", false},
    {"Latin1String", "string", "436166e9", true, "Café", true},
    {"Latin1StringCaseMatters", "string", "436166e9", true, "café", false},
    {"Utf8WmName", "utf8", "設定", true, "設定", true},
};

INSTANTIATE_TEST_SUITE_P(Titles, FindWindowTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindOwnWindowTest, OwnHiddenWindowCounts) {
  auto backend = gtk_test::NewBackend();
  gtk_test::RecordingHost host;
  // Makes sure no such title exists beforehand, or the search below could succeed without the new
  // window.
  EXPECT_FALSE(backend->find_top_level_window("ours, hidden"));
  auto window = backend->create_window(host, toolkit::WindowStyle::FixedDialog);
  window->set_title("ours, hidden");
  // The window is never shown. The search is repeated while events are pumped, since the title may
  // not be visible to it at once; the same goes for the window's removal after reset.
  EXPECT_TRUE(gtk_test::PumpUntil(
      *backend, [&] { return static_cast<bool>(backend->find_top_level_window("ours, hidden")); }));
  window.reset();
  EXPECT_TRUE(gtk_test::PumpUntil(*backend, [&] {
    return !static_cast<bool>(backend->find_top_level_window("ours, hidden"));
  }));
}

}  // namespace
