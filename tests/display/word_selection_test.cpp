/*
 * Checks which saying the saver takes next, in list order and at random, and what it stores under
 * "num". Each test writes the word list and settings before starting the app. The choice runs one
 * saying ahead: a drawing shows Cur_Word and then picks its successor.
 */
#include <gtest/gtest.h>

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

}  // namespace
