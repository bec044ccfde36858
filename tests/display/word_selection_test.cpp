#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "display/display_test_support.h"
#include "support/app_fixture.h"

namespace {

using testing_support::App;

// Draws one saying: runs the cycle up to and including the next drawing tick.
std::string draw_next(App& app) {
  sorazumi::MainForm& f = app.form();
  while (!f.Timer1.Enabled()) EXPECT_TRUE(app.backend.step());
  EXPECT_TRUE(app.backend.step());
  return f.Label1.Caption();
}

TEST(WordSelection, ListOrderWalksAndStoresThePositionOfTheNextSaying) {
  App app("/s");
  app.write_words({"一", "二→三", "四"});
  app.set("appear", "2");
  ASSERT_EQ(app.start(), 0);
  // The load step already chose the first saying and moved the position on.
  EXPECT_EQ(app.form().Cur_Word, "一");
  EXPECT_EQ(app.get("num"), "1");
  // Drawing "一" (index 0) loads index 1 and stores 2; drawing the second loads index 2 and stores
  // 0, as 3 wraps. The arrow in an entry shows as a line break.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"一", "2"}, {"二\r\n三", "0"}, {"四", "1"}, {"一", "2"}};
  for (const auto& [shown, stored] : expected) {
    EXPECT_EQ(draw_next(app), shown);
    EXPECT_EQ(app.get("num"), stored);
  }
}

TEST(WordSelection, ListOrderResumesWhereTheLastRunStopped) {
  App app("/s");
  app.write_words({"一", "二", "三"});
  app.set("appear", "2.0");
  app.set("num", "2");
  ASSERT_EQ(app.start(), 0);
  // The position counts from zero, so 2 is the third entry; "2.0" still means list order.
  EXPECT_EQ(app.form().Cur_Word, "三");
  EXPECT_EQ(app.get("num"), "0");
}

TEST(WordSelection, OneEntryKeepsThePositionAtZero) {
  App app("/s");
  app.write_words({"一"});
  app.set("appear", "2");
  ASSERT_EQ(app.start(), 0);
  EXPECT_EQ(app.get("num"), "0");
  EXPECT_EQ(draw_next(app), "一");
  EXPECT_EQ(app.get("num"), "0");
}

TEST(WordSelection, APositionBeyondTheListGivesAnEmptySayingOnceThenWraps) {
  App app("/s");
  app.write_words({"一", "二"});
  app.set("appear", "2");
  app.set("num", "7");
  ASSERT_EQ(app.start(), 0);
  // Position 7 has no entry in a list of two.
  EXPECT_EQ(app.form().Cur_Word, "");
  EXPECT_EQ(app.get("num"), "0");
  EXPECT_EQ(draw_next(app), "");
  EXPECT_EQ(app.form().Cur_Word, "一");
}

TEST(WordSelection, AStoredPositionThatIsNotANumberRedrawsTheLastSaying) {
  App app("/s");
  app.write_words({"一", "二"});
  app.set("appear", "2");
  ASSERT_EQ(app.start(), 0);
  app.set("num", "garbage");  // edited while the saver runs
  // Cur_Word was loaded before the edit; the failed read leaves both it and "num" alone.
  EXPECT_EQ(draw_next(app), "一");
  EXPECT_EQ(app.form().Cur_Word, "一");
  EXPECT_EQ(app.get("num"), "garbage");
  EXPECT_EQ(testing_support::enabled_timer(app.form()), "Timerfadein");
}

TEST(WordSelection, RandomOrderReachesEveryEntryAndNeverTouchesThePosition) {
  App app("/s");
  app.write_words({"一", "二", "三"});
  ASSERT_EQ(app.start(), 0);
  std::set<std::string> seen;
  // If draws are even and independent, 60 miss one of three entries with a chance of about 3 ×
  // (2/3)^60, under one in a billion.
  for (int i = 0; i < 60; ++i) seen.insert(draw_next(app));
  EXPECT_EQ(seen, (std::set<std::string>{"一", "二", "三"}));
  EXPECT_EQ(app.get("num"), "<missing>");
}

// A file of this many entries, each its own index, as an editor may make it: the program
// itself writes at most 32,767.
std::string numbered_list(int n) {
  std::string bytes = std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) bytes += "\"" + std::to_string(i) + "\"\r\n";
  return bytes;
}

TEST(WordSelection, RandomOrderChoosesAmongEveryEntryOfAHugeList) {
  App app("/s");
  app.write_word_file(numbered_list(40000));
  ASSERT_EQ(app.start(), 0);
  ASSERT_FALSE(app.runtime.ended()) << testing::PrintToString(app.backend.message_boxes());
  int beyond = 0;
  for (int i = 0; i < 120; ++i) {
    const std::string shown = draw_next(app);
    ASSERT_FALSE(shown.empty());
    beyond += std::stoi(shown) > 32767;
  }
  // About one pick in five lies beyond the 16-bit range; none of them may fail.
  EXPECT_GT(beyond, 0);
  EXPECT_TRUE(app.backend.message_boxes().empty());
}

TEST(WordSelection, ListOrderWalksPastTheSixteenBitRangeAndWraps) {
  App app("/s");
  app.write_word_file(numbered_list(40000));
  app.set("appear", "2");
  app.set("num", "39998");
  ASSERT_EQ(app.start(), 0);
  ASSERT_FALSE(app.runtime.ended()) << testing::PrintToString(app.backend.message_boxes());
  EXPECT_EQ(app.form().Cur_Word, "39998");
  EXPECT_EQ(draw_next(app), "39998");
  EXPECT_EQ(draw_next(app), "39999");
  EXPECT_EQ(draw_next(app), "0");
  EXPECT_EQ(app.get("num"), "2");
}

// A settings file the user may not write (mode 0444 is read-only for root too): the saver
// shows the list as it would, says once that the position is not kept, and stores nothing.
TEST(WordSelection, APositionThatCannotBeStoredIsOnlyNotKept) {
  App app("/s");
  app.write_words({"一", "二", "三"});
  app.set("appear", "2");
  app.set("num", "1");
  const std::filesystem::path ini = app.config_root() / "ZUV" / "settings.ini";
  std::filesystem::permissions(ini, std::filesystem::perms(0444),
                               std::filesystem::perm_options::replace);
  const std::string before = testing_support::ReadBytes(ini);
  testing::internal::CaptureStderr();
  ASSERT_EQ(app.start(), 0);
  EXPECT_FALSE(app.runtime.ended());
  EXPECT_TRUE(app.backend.message_boxes().empty());
  EXPECT_EQ(app.form().Cur_Word, "二");
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) shown.push_back(draw_next(app));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, (std::vector<std::string>{"二", "三", "一", "二"}));
  std::size_t lines = 0;
  for (std::size_t p = said.find("list position is not kept"); p != std::string::npos;
       p = said.find("list position is not kept", p + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << said;
  EXPECT_EQ(testing_support::ReadBytes(ini), before);
}

}  // namespace
