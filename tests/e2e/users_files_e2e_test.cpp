// The user's own files as a hostile or unlucky user leaves them, on a real X server: lists and
// settings made by hand, a settings file the saver may not write, a list changed while the
// dialog is open, a list larger than the original's count could hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "settings_dialog_points.h"
#include "store/cp932.h"
#include "store/settings_store.h"
#include "store/utf8.h"
#include "store/word_list_file.h"
#include "support/temp_dir.h"
#include "support/utf16_text.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing_support::ReadBytes;
using testing_support::Utf16;
using testing_support::WriteBytes;

constexpr char kSettingsTitle[] = "設定";
constexpr char kDisplayTitle[] = "Sorazumi";
constexpr char kMessageTitle[] = "sorazumi";
constexpr char kAdded[] = "new saying";

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class UsersFilesTest : public ::testing::Test {
 protected:
  fs::path word_list() { return t_.program_folder() / "Sorazumi"; }
  fs::path settings_file() { return t_.environment().config_home() / "ZUV" / "settings.ini"; }
  store::SettingsStore settings() { return store::SettingsStore(t_.environment().config_home()); }
  void write_settings(const std::string& bytes) {
    fs::create_directories(settings_file().parent_path());
    WriteBytes(settings_file(), bytes);
  }

  // The dialog up and painted; false with the reason when it is not.
  ::testing::AssertionResult open_dialog() {
    dialog_ = t_.start({"/c"});
    const auto window = t_.observer().wait_viewable(kSettingsTitle, kDeadline);
    if (!window)
      return ::testing::AssertionFailure() << "no dialog; mapped: " << t_.mapped_titles() << "\n"
                                           << dialog_->output();
    window_ = *window;
    client_ = t_.observer().geometry(window_);
    return ::testing::AssertionSuccess();
  }
  void click(Twips at) { t_.input().click(client_.x + at.x / 15, client_.y + at.y / 15); }
  RgbImage list_picture() {
    return t_.observer().screenshot({client_.x + kListTwips.x / 15, client_.y + kListTwips.y / 15,
                                     kListTwips.width / 15, kListTwips.height / 15});
  }
  // Types a saying and adds it, until the list shows it.
  ::testing::AssertionResult add(const std::string& saying) {
    click(kTextBox);
    t_.input().type(saying);
    const RgbImage before = list_picture();
    click(kAddButton);
    if (WaitUntil([&] { return list_picture().pixels != before.pixels; }, kDeadline,
                  milliseconds(100)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the list does not show " << saying << "\n"
                                         << dialog_->output();
  }
  // Waits for a message box with the keyboard and sends it this key; true once it is gone.
  ::testing::AssertionResult answer_box(const std::vector<std::string>& keys) {
    const std::optional<Window> box = t_.observer().wait_viewable(kMessageTitle, kDeadline);
    if (!box) return ::testing::AssertionFailure() << "no message box\n" << dialog_->output();
    if (!WaitUntil([&] { return t_.observer().has_focus(*box); }, kDeadline))
      return ::testing::AssertionFailure() << "the message box has no focus";
    for (const std::string& key : keys) t_.input().key(key);
    if (!WaitUntil([&] { return t_.observer().find_viewable(kMessageTitle).empty(); }, kDeadline))
      return ::testing::AssertionFailure() << "the message box stays";
    return ::testing::AssertionSuccess();
  }

  ProgramTest t_{XServerOptions{.width = 1024, .height = 768}};
  std::unique_ptr<Program> dialog_;
  Window window_ = 0;
  Rect client_{};
};

struct HandMadeList {
  const char* name;
  std::string bytes;
  std::vector<std::string> entries;
};

void PrintTo(const HandMadeList& c, std::ostream* os) { *os << c.name; }

class HandMadeListTest : public UsersFilesTest,
                         public ::testing::WithParamInterface<HandMadeList> {};

// Every setting written by a Windows editor (with its byte-order mark), every list as a hand
// left it: opened, one saying added and saved, everything comes back.
TEST_P(HandMadeListTest, OpensAndSavesWithOneSayingAddedAndLosesNothing) {
  const HandMadeList& c = GetParam();
  WriteBytes(word_list(), c.bytes);
  write_settings(
      "\xEF\xBB\xBF[tate]\r\nfont=@IPAGothic\r\nfontsize=20\r\nfontbold=True\r\n"
      "timing=7\r\nappear=2\r\nconti=2\r\nprovider=2\r\nbackcolor=255\r\n");
  ASSERT_TRUE(open_dialog());
  ASSERT_TRUE(add(kAdded));
  click(kSaveButton);
  ASSERT_TRUE(ExitsWith(*dialog_, 0, kDeadline));

  const store::WordListRead saved = store::ReadWordList(word_list());
  EXPECT_TRUE(saved.complete) << saved.failure;
  EXPECT_EQ(saved.count_item, std::to_string(c.entries.size() + 1));
  std::vector<std::string> wanted = c.entries;
  wanted.push_back(kAdded);
  EXPECT_EQ(Sorted(saved.entries), Sorted(wanted)) << dialog_->output();
  const store::SettingsStore stored = settings();
  for (const auto& [key, text] :
       std::vector<std::pair<const char*, const char*>>{{"font", "@IPAGothic"},
                                                        {"fontsize", "20"},
                                                        {"fontbold", "True"},
                                                        {"timing", "7"},
                                                        {"appear", "2"},
                                                        {"conti", "2"},
                                                        {"provider", "2"},
                                                        {"backcolor", "255"},
                                                        {"num", "0"}})
    EXPECT_EQ(stored.GetSetting("ZUV", "tate", key, "<missing>"), text) << key;
  EXPECT_FALSE(fs::exists(settings_file().string() + ".broken"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandMadeListTest,
    ::testing::Values(
        HandMadeList{"NoCountLine",
                     store::Utf8ToCp932("\"猿も木から落ちる\"\r\n\"急がば回れ\"\r\n"),
                     {"猿も木から落ちる", "急がば回れ"}},
        HandMadeList{"CountTooSmall", "1\r\n\"a\"\r\n\"b\"\r\n", {"a", "b"}},
        HandMadeList{"CountWithAFraction",
                     "2.5\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n",
                     {"a", "b", "c", "d"}},
        HandMadeList{"CountWithWords",
                     "3 entries\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n",
                     {"a", "b", "c", "d"}},
        HandMadeList{"BlankLineCommaAndQuotes",
                     store::Utf8ToCp932("3\r\n猿も,木から\r\n\r\n\"猿も\"木\"から\"\r\n\"z\"\r\n"),
                     {"猿も,木から", "", "猿も\"木\"から", "z"}},
        HandMadeList{"NulAtTheStartOfALine",
                     std::string("2\r\n\0\"a\"\r\n\"b\"\r\n", 14),
                     {"\uFFFD\"a\"", "b"}},
        HandMadeList{"Utf16LittleEndian",
                     Utf16("2\r\n\"石の上にも三年\"\r\n\"a,b\"\r\n", false),
                     {"石の上にも三年", "a,b"}},
        HandMadeList{"Utf16BigEndian",
                     Utf16("\"一期一会\"\r\n\"花より団子\"\r\n", true),
                     {"一期一会", "花より団子"}}),
    [](const auto& info) { return std::string(info.param.name); });

// List order with a settings file the user may not write: the saver and the dialog run on,
// each saying once that the list position is not kept.
TEST_F(UsersFilesTest, AReadOnlySettingsFileKeepsOnlyTheListPosition) {
  store::WriteWordList(word_list(), {"一", "二", "三"});
  write_settings("[tate]\nappear=2\nnum=1\n");
  ASSERT_EQ(::chmod(settings_file().c_str(), 0444), 0);
  const std::string before = ReadBytes(settings_file());
  const std::string said = "list position is not kept";

  std::unique_ptr<Program> saver = t_.start({"/s"});
  ASSERT_TRUE(t_.observer().wait_viewable(kDisplayTitle, kDeadline)) << saver->output();
  ASSERT_TRUE(WaitUntil([&] { return saver->output().find(said) != std::string::npos; }, kDeadline))
      << saver->output();
  EXPECT_TRUE(saver->running()) << saver->output();
  EXPECT_TRUE(t_.observer().find_viewable(kMessageTitle).empty());
  EXPECT_EQ(saver->output().find("データファイル"), std::string::npos) << saver->output();
  saver.reset();

  ASSERT_TRUE(open_dialog());
  ASSERT_TRUE(
      WaitUntil([&] { return dialog_->output().find(said) != std::string::npos; }, kDeadline))
      << dialog_->output();
  EXPECT_TRUE(dialog_->running()) << dialog_->output();
  EXPECT_TRUE(t_.observer().find_viewable(kMessageTitle).empty());
  const std::string out = dialog_->output();
  EXPECT_EQ(out.find(said), out.rfind(said)) << "said more than once:\n" << out;
  EXPECT_EQ(ReadBytes(settings_file()), before);
}

// Another program rewrites the list while the dialog is open: the save asks; "no" (Return)
// keeps their file and the dialog; "yes" replaces it.
TEST_F(UsersFilesTest, AListEditedWhileTheDialogIsOpenIsReplacedOnlyWhenTheUserSaysSo) {
  store::WriteWordList(word_list(), {"a", "b"});
  ASSERT_TRUE(open_dialog());
  ASSERT_TRUE(add(kAdded));
  const std::string theirs = "3\r\n\"a\"\r\n\"b\"\r\n\"theirs\"\r\n";
  WriteBytes(word_list(), theirs);

  click(kSaveButton);
  ASSERT_TRUE(answer_box({"Return"}));
  EXPECT_TRUE(dialog_->running()) << dialog_->output();
  EXPECT_EQ(ReadBytes(word_list()), theirs);
  EXPECT_FALSE(fs::exists(settings_file())) << "no setting is written";

  // The first button is the one that replaces.
  click(kSaveButton);
  ASSERT_TRUE(answer_box({"Left", "Return"}));
  ASSERT_TRUE(ExitsWith(*dialog_, 0, kDeadline));
  EXPECT_EQ(store::ReadWordList(word_list()).entries, (std::vector<std::string>{"a", "b", kAdded}));
}

// More sayings than the original's count could hold, started again and again: the saver comes
// up every time, in random order and in list order past 32,767.
TEST_F(UsersFilesTest, AListOfFortyThousandSayingsStartsEveryTime) {
  std::string bytes = "40000\r\n";
  for (int i = 0; i < 40000; ++i) bytes += "\"" + std::to_string(i) + "\"\r\n";
  WriteBytes(word_list(), bytes);
  for (int start = 0; start < 8; ++start) {
    std::unique_ptr<Program> saver = t_.start({"/s"});
    ASSERT_TRUE(t_.observer().wait_viewable(kDisplayTitle, kDeadline))
        << "start " << start << ": " << saver->output();
    EXPECT_TRUE(saver->running()) << saver->output();
    EXPECT_TRUE(t_.observer().find_viewable(kMessageTitle).empty()) << "start " << start;
  }
  // In list order the first choice moves the position on past the 16-bit range.
  write_settings("[tate]\nappear=2\nnum=39998\n");
  std::unique_ptr<Program> saver = t_.start({"/s"});
  ASSERT_TRUE(t_.observer().wait_viewable(kDisplayTitle, kDeadline)) << saver->output();
  EXPECT_TRUE(WaitUntil([&] { return settings().GetSetting("ZUV", "tate", "num", "") == "39999"; },
                        kDeadline))
      << saver->output();
  EXPECT_TRUE(t_.observer().find_viewable(kMessageTitle).empty());
}

}  // namespace
}  // namespace e2e
