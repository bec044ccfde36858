// A saying far larger than the screen, on a real X server: the saver draws the
// part that fits and goes on running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(OversizedSayingE2E, FourHundredCharactersAt72PointsKeepTheSaverRunning) {
  ProgramTest t({.width = 800, .height = 600, .window_manager = true});
  std::string saying;
  for (int i = 0; i < 400; ++i) saying += "永";
  store::WriteWordList(t.program_folder() / "Sorazumi", {saying});
  store::SettingsStore(t.environment().config_home()).SaveSetting("ZUV", "tate", "fontsize", "72");

  auto saver = t.start({"/s"});
  ASSERT_TRUE(t.observer().wait_viewable("Sorazumi", seconds(10))) << t.mapped_titles() << "\n"
                                                                   << saver->output();
  // The first drawing comes 3 s after the start; its fade-in then lights the
  // middle of the screen, where the middle of the saying stands.
  const Rect middle{300, 200, 200, 200};
  bool lit = false;
  WaitUntil(
      [&] {
        lit = LightOf(t.observer().screenshot(middle)).brightest > 64;
        return lit || !saver->running();
      },
      seconds(20), milliseconds(100));
  ASSERT_TRUE(saver->running()) << saver->output();
  EXPECT_TRUE(lit) << saver->output();
  // A saying too large for an image ended the saver about here.
  const auto drawn = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < drawn + seconds(2) && saver->running())
    std::this_thread::sleep_for(milliseconds(100));
  ASSERT_TRUE(saver->running()) << saver->output();
  // The column of characters runs from the top of the screen to the bottom.
  SaveArtifact(t.observer().screenshot(), "oversized_saying");
  EXPECT_GT(LightOf(t.observer().screenshot({0, 0, 800, 40})).brightest, 16);
  EXPECT_GT(LightOf(t.observer().screenshot({0, 560, 800, 40})).brightest, 16);

  t.input().key("a");
  EXPECT_TRUE(ExitsWith(*saver, 0, seconds(5)));
}

}  // namespace
}  // namespace e2e
