// The dialog and its message boxes at the size every other GTK window takes in
// the same session, under each pair of GDK_SCALE and GDK_DPI_SCALE, at two
// desktop resolutions (Xft.dpi).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/wait.h"
#include "e2e_fixture.h"

#ifndef PLAIN_LABEL
#error "PLAIN_LABEL must name the plain GTK label program"
#endif

namespace e2e {
namespace {

struct Session {
  const char* name;
  std::map<std::string, std::string> env;
};

// The sessions of one desktop resolution, the first one the yardstick.
const std::vector<Session> kSessions = {
    {"plain", {}},
    {"GDK_SCALE=2", {{"GDK_SCALE", "2"}}},
    {"GDK_DPI_SCALE=0.5", {{"GDK_DPI_SCALE", "0.5"}}},
    {"GDK_SCALE=2 GDK_DPI_SCALE=0.5", {{"GDK_SCALE", "2"}, {"GDK_DPI_SCALE", "0.5"}}},
};

struct Sizes {
  Rect plain;    // the plain GTK window
  Rect dialog;   // the settings dialog's client area
  Rect message;  // the message box of a missing word list
};

class SessionScaleTest : public ::testing::TestWithParam<int> {
 protected:
  SessionScaleTest() : t_(XServerOptions{.width = 2400, .height = 2200, .xft_dpi = GetParam()}) {}

  // The window's client area once shown, and the program closed again.
  Rect Shown(std::unique_ptr<Program> program, const std::string& title) {
    const auto window = t_.observer().wait_viewable(title, kDeadline);
    EXPECT_TRUE(window) << title << " not shown; " << t_.mapped_titles() << "\n"
                        << program->output();
    if (!window) return {};
    const Rect r = t_.observer().geometry(*window);
    program->kill();
    EXPECT_TRUE(WaitUntil([&] { return !t_.observer().viewable(*window); }, kDeadline));
    return r;
  }

  Sizes Measure(const Session& session) {
    Sizes s;
    s.plain = Shown(
        std::make_unique<Program>(PLAIN_LABEL, std::vector<std::string>{}, t_.program_folder(),
                                  t_.environment().variables(t_.server(), session.env)),
        "plain label");
    s.dialog = Shown(t_.start({"/c"}, session.env), "設定");
    // Without its word list the program says so in a message box.
    const std::filesystem::path list = t_.program_folder() / "Sorazumi";
    const std::filesystem::path aside = t_.program_folder() / "aside";
    std::filesystem::rename(list, aside);
    auto program = t_.start({"/c"}, session.env);
    std::optional<Window> box;
    EXPECT_TRUE(WaitUntil(
        [&] {
          for (const MapRecord& r : t_.watcher().records())
            if (!r.titles.empty() && r.titles.front() != "設定" &&
                r.titles.front() != "plain label" && t_.observer().viewable(r.window))
              box = r.window;
          return box.has_value();
        },
        kDeadline))
        << "no message box; " << program->output();
    if (box) s.message = t_.observer().geometry(*box);
    program->kill();
    if (box) {
      EXPECT_TRUE(WaitUntil([&] { return !t_.observer().viewable(*box); }, kDeadline));
    }
    std::filesystem::rename(aside, list);
    return s;
  }

  ProgramTest t_;
};

// What GTK makes a window in each session against the first: the program's
// windows grow or shrink as much, up to a few per cent that rounding to whole
// pixels (and text hinting, in the message box) gives.
TEST_P(SessionScaleTest, TheDialogAndItsMessageBoxTakeTheSizeOfOtherGtkWindows) {
  const Sizes base = Measure(kSessions.front());
  ASSERT_GT(base.plain.height, 0);
  ASSERT_GT(base.dialog.width, 0);
  ASSERT_GT(base.message.width, 0);
  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    const Sizes got = Measure(session);
    const double gtk = static_cast<double>(got.plain.height) / base.plain.height;
    const auto grows = [&](int size, int base_size, double slack, const char* what) {
      EXPECT_NEAR(static_cast<double>(size) / base_size, gtk, gtk * slack)
          << what << ": " << size << " against " << base_size << ", GTK's windows " << gtk
          << " times as large";
    };
    grows(got.dialog.width, base.dialog.width, 0.03, "dialog width");
    grows(got.dialog.height, base.dialog.height, 0.03, "dialog height");
    grows(got.message.width, base.message.width, 0.08, "message box width");
    grows(got.message.height, base.message.height, 0.08, "message box height");
  }
  // At 96 dpi, plain, the dialog has its designed size: 4035 x 7185 twips.
  if (GetParam() == 96) {
    EXPECT_EQ(base.dialog.width, 269);
    EXPECT_EQ(base.dialog.height, 479);
  }
}

INSTANTIATE_TEST_SUITE_P(DesktopResolutions, SessionScaleTest, ::testing::Values(96, 192),
                         [](const auto& info) { return "XftDpi" + std::to_string(info.param); });

}  // namespace
}  // namespace e2e
