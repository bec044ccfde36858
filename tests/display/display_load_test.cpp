/*
 * Starts the whole application headless with the "/s" argument and checks the state its display
 * form is in after loading. A test first writes the sayings file and the stored settings through
 * App, because start() reads both; it then looks at the form, its timers, the message boxes and
 * the files left on disk. Parameterised suites cover the texts of the hold time, the count line of
 * the sayings file and the causes that end the start. Time moves only where a test advances the
 * backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_test_support.h"
#include "support/app_fixture.h"

namespace {

using testing_support::App;
using testing_support::count_files;
using testing_support::enabled_timer;

// Nothing is stored, so the values come from the form's own defaults. The hold of 100 equals what
// a stored timing of "1" gives.
TEST(DisplayLoad, AnEmptyStoreGivesTheDesignFontAndTheShortestHold) {
  App app("/s");
  app.write_words({"石の上にも→三年"});
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  EXPECT_EQ(f.Label1.FontName(), "@ＭＳ Ｐ明朝");
  EXPECT_EQ(f.Label1.FontSize(), 36.0f);
  EXPECT_FALSE(f.Label1.FontBold());
  EXPECT_FALSE(f.Label1.FontItalic());
  EXPECT_EQ(f.Label1.ForeColor(), 0xFFFFFFu);
  for (toolkit::PictureBox* box : {&f.Picture1, &f.Picture2}) {
    EXPECT_EQ(box->FontName(), "@ＭＳ Ｐ明朝") << box->Name();
    EXPECT_EQ(box->FontSize(), 36.0f) << box->Name();
    EXPECT_EQ(box->ForeColor(), 0xFFFFFFu) << box->Name();
  }
  EXPECT_EQ(f.BackColor(), 0u);
  EXPECT_EQ(f.Timerwait.Interval(), 100);
  EXPECT_EQ(enabled_timer(f), "Timer1");
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.color_Per, 0);
  EXPECT_EQ(f.Cur_Word, "石の上にも→三年");
  EXPECT_EQ(app.module1.Word_Count, "1");
  EXPECT_EQ(count_files(app.config_root()), 0) << "random order writes nothing";
}

TEST(DisplayLoad, BeforeTheFirstDrawingThreeBlackSquaresStandOnTheBackground) {
  App app("/s");
  app.write_words({"心"});
  // The default background is black, on which black squares could not be told apart. The low byte
  // of a colour is red, so 255 reads back as 0x0000FF.
  app.set("backcolor", "255");  // red
  ASSERT_EQ(app.start(), 0);
  const toolkit::Image shot = app.display_window()->snapshot();
  // 2055 twips are 137 pixels: Picture4 at 0,0, Picture1 at 112,48, Picture3 at 216,40.
  for (auto [x, y] : {std::pair{5, 5}, std::pair{130, 170}, std::pair{350, 170}})
    EXPECT_EQ(shot.pixel(x, y), 0u) << x << "," << y;
  // These points lie just outside the squares: (5, 180) is below Picture4 and left of Picture1,
  // and (400, 100) is right of Picture3, which ends at 353.
  for (auto [x, y] : {std::pair{5, 180}, std::pair{400, 100}, std::pair{1900, 1000}})
    EXPECT_EQ(shot.pixel(x, y), 0x0000FFu) << x << "," << y;
}

// Settings are stored as text and read leniently: "True" and "false" both work whatever their
// case, and the space before 255 is skipped. The half point of 10.5 is kept.
TEST(DisplayLoad, StoredFontAndColoursAreApplied) {
  App app("/s");
  app.write_words({"心"});
  app.set("font", "@IPAMincho");
  app.set("fontsize", "10.5");
  app.set("fontbold", "True");
  app.set("fontitalic", "false");
  app.set("fontcolor", " 255");
  app.set("backcolor", "8421504");
  ASSERT_EQ(app.start(), 0);
  sorazumi::MainForm& f = app.form();
  for (toolkit::PictureBox* box : {&f.Picture1, &f.Picture2}) {
    EXPECT_EQ(box->FontName(), "@IPAMincho");
    EXPECT_EQ(box->FontSize(), 10.5f);
    EXPECT_TRUE(box->FontBold());
    EXPECT_FALSE(box->FontItalic());
    EXPECT_EQ(box->ForeColor(), 255u);
  }
  EXPECT_EQ(f.BackColor(), 8421504u);
}

struct TimingCase {
  const char* timing;
  long interval;
};

class DisplayTiming : public ::testing::TestWithParam<TimingCase> {};

// A negative time is not among these cases: it ends the start and belongs to the failure suite.
TEST_P(DisplayTiming, TheHoldIntervalIsTheLeadingNumberTimesAHundred) {
  App app("/s");
  app.write_words({"心"});
  app.set("timing", GetParam().timing);
  ASSERT_EQ(app.start(), 0);
  EXPECT_EQ(app.form().Timerwait.Interval(), GetParam().interval);
}

// Reading stops at the first character that is no part of a number, so "12abc" gives 12 and "abc"
// gives 0. Halves go to the even number: 0.125 gives 12.5 and then 12, while 0.135 gives 13.5 and
// then 14.
INSTANTIATE_TEST_SUITE_P(Texts, DisplayTiming,
                         ::testing::Values(TimingCase{"1", 100}, TimingCase{"20", 2000},
                                           TimingCase{"12abc", 1200}, TimingCase{"0.125", 12},
                                           TimingCase{"0.135", 14}, TimingCase{"abc", 0},
                                           TimingCase{" 7", 700}));

struct CountCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> loaded;
};

class DisplayWordCount : public ::testing::TestWithParam<CountCase> {};

// Every line the file holds, whatever its count line says, as the dialog reads them.
TEST_P(DisplayWordCount, LoadsEveryEntryTheFileHolds) {
  App app("/s");
  app.write_word_file(GetParam().bytes);
  ASSERT_EQ(app.start(), 0);
  // Checked before the list is read, since a start that ended would make the comparison below
  // meaningless.
  ASSERT_FALSE(app.runtime.ended());
  std::vector<std::string> loaded;
  for (long i = 0; i < app.form().List1.ListCount(); ++i)
    loaded.push_back(app.form().List1.List(i));
  EXPECT_EQ(loaded, GetParam().loaded);
  EXPECT_TRUE(app.backend.message_boxes().empty());
}

// A first line that is a number is dropped, be it 2.5, 0 or -3, and does not limit what is loaded.
// A first line that is not, such as "abc" or a quoted saying, is loaded as an entry. A count above
// the number of entries is the exception, and fails.
INSTANTIATE_TEST_SUITE_P(
    Files, DisplayWordCount,
    ::testing::Values(CountCase{"fewer_than_the_entries", "1\r\n\"a\"\r\n\"b\"\r\n", {"a", "b"}},
                      CountCase{"fraction", "2.5\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n", {"a", "b", "c"}},
                      CountCase{"zero", "0\r\n\"a\"\r\n", {"a"}},
                      CountCase{"negative", "-3\r\n\"a\"\r\n", {"a"}},
                      CountCase{"no_count_line", "\"a\"\r\n\"b\"\r\n", {"a", "b"}},
                      CountCase{"not_a_number", "abc\r\n\"a\"\r\n", {"abc", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayLoad, AnEmptyListDrawsAnEmptySayingAndGoesOn) {
  App app("/s");
  app.write_words({});
  ASSERT_EQ(app.start(), 0);
  EXPECT_EQ(app.form().Cur_Word, "");
  // Runs the timers for 3000 milliseconds of the backend's own time, enough to pass from the first
  // timer to the fade-in.
  app.backend.advance(3000);
  EXPECT_EQ(enabled_timer(app.form()), "Timerfadein");
  EXPECT_EQ(app.form().Label1.Caption(), "");
}

// Starts that cannot read the list: the message, the end, nothing ever shown.
struct FailureCase {
  // A null pointer leaves that part of the set-up out. An empty string in file is different: it
  // writes a file of no bytes.
  const char* name;
  const char* file;  // null: no file
  const char* key;
  const char* value;
};

class DisplayLoadFailure : public ::testing::TestWithParam<FailureCase> {};

// start() returns 0 here too, so the failure shows only in ended() and the message.
TEST_P(DisplayLoadFailure, ShowsTheMessageAndEndsBeforeTheWindowIsShown) {
  const FailureCase& c = GetParam();
  App app("/s");
  if (c.file) app.write_word_file(c.file);
  if (c.key) app.set(c.key, c.value);
  // Counted after the set-up has written its own files, so a difference at the end can only come
  // from the start itself.
  const int files_before = count_files(app.config_root());
  EXPECT_EQ(app.start(), 0);
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.backend.message_boxes(), (std::vector<std::string>{"データファイルがありません"}));
  // Windows may already exist when loading fails; what matters is that none was shown, hid the
  // cursor or went topmost.
  for (const toolkit::HeadlessWindow* w : app.backend.windows()) {
    EXPECT_FALSE(w->ever_visible);
    EXPECT_FALSE(w->custom_cursor);
    EXPECT_FALSE(w->topmost);
  }
  EXPECT_EQ(app.backend.active_timers(), 0);
  EXPECT_EQ(count_files(app.config_root()), files_before);
  EXPECT_EQ(app.get("num"), "<missing>");
}

TEST(DisplayLoad, AnOrderThatIsNotANumberShowsTheSayingsAtRandom) {
  App app("/s");
  app.write_words({"a", "b"});
  app.set("appear", "x");
  // Capture has to begin before start(), which writes the warning that names the bad setting.
  testing::internal::CaptureStderr();
  EXPECT_EQ(app.start(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(app.runtime.ended());
  EXPECT_TRUE(app.backend.message_boxes().empty());
  EXPECT_NE(err.find("appear"), std::string::npos) << err;
  EXPECT_EQ(app.get("num"), "<missing>") << "random order never touches the list position";
  // The choice is random, so either saying is right.
  EXPECT_TRUE(app.form().Cur_Word == "a" || app.form().Cur_Word == "b") << app.form().Cur_Word;
}

// The last case has a sound sayings file and fails through its timing alone, yet gives the same
// message. In the one before it, the count line promises 3 entries and the file holds 2.
INSTANTIATE_TEST_SUITE_P(Causes, DisplayLoadFailure,
                         ::testing::Values(FailureCase{"no_file", nullptr, nullptr, nullptr},
                                           FailureCase{"empty_file", "", nullptr, nullptr},
                                           FailureCase{"count_above_the_entries",
                                                       "3\r\n\"a\"\r\n\"b\"\r\n", nullptr, nullptr},
                                           FailureCase{"negative_display_time", "1\r\n\"a\"\r\n",
                                                       "timing", "-5"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
