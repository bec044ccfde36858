// A saying far larger than the screen, on a real X server: the saver draws the
// part that fits and goes on running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

TEST(OversizedSayingE2E, FourHundredCharactersAt72PointsKeepTheSaverRunning) {
  ProgramTest t({.width = 800, .height = 600, .window_manager = true});
  std::string saying;
  for (int i = 0; i < 400; ++i) saying += "永";
  store::WriteWordList(t.program_folder() / "Sorazumi", {saying});
  store::SettingsStore(t.environment().config_home()).SaveSetting("ZUV", "tate", "fontsize", "72");

  auto saver = t.start({"/s"});
  const auto window = t.observer().wait_viewable("Sorazumi", kDeadline);
  ASSERT_TRUE(window) << t.mapped_titles() << "\n" << saver->output();
  // The first drawing comes 3 s after the start; its fade-in then lights the
  // middle of the screen, where the middle of the saying stands. A saying
  // too large for an image ended the saver there once.
  const Rect middle{300, 200, 200, 200};
  int first = 0;
  WaitUntil(
      [&] {
        first = LightOf(t.observer().screenshot(middle)).brightest;
        return first > 64 || !saver->running();
      },
      kDeadline, milliseconds(100));
  ASSERT_TRUE(saver->running()) << saver->output();
  ASSERT_GT(first, 64) << saver->output();
  // Fade ticks later, the saver still answers.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return LightOf(t.observer().screenshot(middle)).brightest != first || !saver->running();
      },
      kDeadline, milliseconds(100)));
  ASSERT_TRUE(t.observer().caught_up(*window, kDeadline)) << saver->output();
  ASSERT_TRUE(saver->running()) << saver->output();
  // The column of characters runs from the top of the screen to the bottom.
  SaveArtifact(t.observer().screenshot(), "oversized_saying");
  EXPECT_GT(LightOf(t.observer().screenshot({0, 0, 800, 40})).brightest, 16);
  EXPECT_GT(LightOf(t.observer().screenshot({0, 560, 800, 40})).brightest, 16);

  ASSERT_TRUE(WaitUntil([&] { return t.observer().has_focus(*window); }, kDeadline));
  t.input().key("a");
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
}

// A word list of one saying of `characters` times 永, as an editor makes it.
void WriteHugeSaying(const std::filesystem::path& path, std::size_t characters) {
  std::string bytes = "1\r\n\"";
  bytes.reserve(characters * 2 + 16);
  for (std::size_t i = 0; i < characters; ++i) bytes += "\x89\x69";  // 永 in code page 932
  bytes += "\"\r\n";
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the C libraries print when they are handed geometry beyond their range.
::testing::AssertionResult NoLibraryComplaint(const std::string& output) {
  for (const char* word : {"Invalid rectangle", "*** BUG ***", "CRITICAL", "WARNING"})
    if (output.find(word) != std::string::npos)
      return ::testing::AssertionFailure() << "\"" << word << "\" in:\n" << output;
  return ::testing::AssertionSuccess();
}

// 100 MB in the file, 150 MB of UTF-8: a column of it is billions of pixels long.
constexpr std::size_t kHugeSaying = 50'000'000;

TEST(OversizedSayingE2E, ASayingOfAHundredMegabytesIsDrawnAndAKeyEndsTheSaver) {
  ProgramTest t({.width = 800, .height = 600, .window_manager = true});
  WriteHugeSaying(t.program_folder() / "Sorazumi", kHugeSaying);
  store::SettingsStore(t.environment().config_home()).SaveSetting("ZUV", "tate", "timing", "600");
  auto saver = t.start({"/s"});
  const auto window = t.observer().wait_viewable("Sorazumi", kDeadline);
  ASSERT_TRUE(window) << t.mapped_titles() << "\n" << saver->output();
  // A column of the saying from the top of the screen to the bottom.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return !saver->running() ||
               (LightOf(t.observer().screenshot({0, 0, 800, 40})).brightest > 64 &&
                LightOf(t.observer().screenshot({0, 560, 800, 40})).brightest > 64);
      },
      kDeadline, milliseconds(100)));
  ASSERT_TRUE(saver->running()) << saver->output();
  ASSERT_TRUE(WaitUntil([&] { return t.observer().has_focus(*window); }, kDeadline));
  t.input().key("a");
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  EXPECT_TRUE(NoLibraryComplaint(saver->output()));
}

TEST(OversizedSayingE2E, TheDialogOpensOnASayingOfAHundredMegabytesAndSavesItWhole) {
  ProgramTest t({.width = 800, .height = 600, .window_manager = true});
  const auto list = t.program_folder() / "Sorazumi";
  WriteHugeSaying(list, kHugeSaying);
  const auto size = std::filesystem::file_size(list);
  auto dialog = t.start({"/c"});
  const auto window = t.observer().wait_viewable("設定", kDeadline);
  ASSERT_TRUE(window) << t.mapped_titles() << "\n" << dialog->output();
  ASSERT_TRUE(WaitUntil([&] { return t.observer().has_focus(*window); }, kDeadline));
  // The first key goes to the save button, which has the focus.
  t.input().key("Return");
  EXPECT_TRUE(ExitsWith(*dialog, 0, kDeadline));
  EXPECT_TRUE(NoLibraryComplaint(dialog->output()));
  EXPECT_EQ(std::filesystem::file_size(list), size) << "the saying saved whole";
}

}  // namespace
}  // namespace e2e
