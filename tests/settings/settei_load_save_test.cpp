// What the dialog takes from the store and the word list file when it opens,
// and what its save and its close box leave there.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include "display/display_test_support.h"

#include "settings/settings_test_support.h"
#include "store/cp932.h"

namespace {

using testing_support::count_files;
using testing_support::DialogTest;
using testing_support::ReadBytes;

// Keys as they stand in the settings file, in the order they were first written.
std::vector<std::string> StoredKeys(const std::filesystem::path& config_root) {
  std::ifstream in(config_root / "ZUV" / "settings.ini");
  std::vector<std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}

class LoadAndSave : public DialogTest {};

TEST_F(LoadAndSave, AnEmptyStoreOpensOnTheDesignChoicesAndASaveWritesTwelveKeysInOrder) {
  open({"b", "a", "B"});
  sorazumi::SETTEI& d = dialog();
  EXPECT_TRUE(d.OB_goo.Value());
  EXPECT_TRUE(d.OB_random.Value());
  EXPECT_TRUE(d.OB_cont.Value());
  EXPECT_TRUE(d.OB_terop.Value());
  EXPECT_TRUE(widget("Framefont").shown());
  EXPECT_FALSE(widget("Frameabc").visible);
  EXPECT_EQ(d.HScroll1.Value(), 1);
  EXPECT_EQ(d.Labelfont.FontName(), "@ＭＳ Ｐ明朝");
  EXPECT_EQ(d.Labelfont.FontSize(), 36.0f);
  EXPECT_EQ(d.Labelfont.ForeColor(), 0xFFFFFFu);
  EXPECT_EQ(d.Cmd_backcolor.BackColor(), 0u);
  EXPECT_EQ(d.Custom_Colors.front(), 0x000FFFFF);
  EXPECT_EQ(d.Custom_Colors.back(), 0x00FFFFFF);
  EXPECT_EQ(app.module1.Word_Count, "3");
  EXPECT_EQ(widget("List_Words").items, (std::vector<std::string>{"a", "b", "B"}));

  press("Command3");
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.runtime.exit_status(), 0);
  EXPECT_EQ(StoredKeys(app.config_root()),
            (std::vector<std::string>{"provider", "appear", "conti", "super", "font", "fontsize",
                                      "fontcolor", "fontbold", "fontitalic", "backcolor", "num",
                                      "timing"}));
  const std::pair<const char*, const char*> values[] = {
      {"provider", "1"},
      {"appear", "1"},
      {"conti", "1"},
      {"super", "1"},
      {"font", "@ＭＳ Ｐ明朝"},
      {"fontsize", "36"},
      {"fontcolor", " 16777215"},
      {"fontbold", "False"},
      {"fontitalic", "False"},
      {"backcolor", "0"},
      {"num", "0"},
      {"timing", "1"},
  };
  for (const auto& [key, text] : values) EXPECT_EQ(app.get(key), text) << key;
  EXPECT_EQ(ReadBytes(app.word_list_path()), "3\r\n\"a\"\r\n\"b\"\r\n\"B\"\r\n");
}

// Stored texts and what the dialog makes of them, then writes back.
struct Stored {
  const char* name;
  const char* key;
  const char* text;
  const char* saved;  // what the save writes under the same key
  bool complains;     // one line on standard error
};

void PrintTo(const Stored& c, std::ostream* os) { *os << c.name; }

class StoredSetting : public DialogTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredSetting, IsTakenOrLeftAsDesignedAndWrittenBack) {
  const Stored& s = GetParam();
  app.set(s.key, s.text);
  testing::internal::CaptureStderr();
  open();
  const std::string err = testing::internal::GetCapturedStderr();
  press("Command3");
  ASSERT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.get(s.key), s.saved);
  if (s.complains)
    EXPECT_NE(err.find(s.key), std::string::npos) << err;
  else
    EXPECT_EQ(err.find("ignoring"), std::string::npos) << err;
}

const Stored kStored[] = {
    {"ProviderOtherNumber", "provider", "7", "2", false},
    {"ProviderNotANumber", "provider", "goo", "1", true},
    {"AppearListOrder", "appear", "2.0", "2", false},
    {"AppearNotANumber", "appear", "x", "1", true},
    {"ContiFromTheStart", "conti", "2", "2", false},
    {"SuperPsyche", "super", "2", "2", false},
    {"TimingInRange", "timing", "12", "12", false},
    {"TimingRoundsHalfToEven", "timing", "12.5", "12", false},
    {"TimingAboveTheRange", "timing", "25", "20", true},
    {"TimingFarAbove", "timing", "99999", "20", true},
    {"TimingBelowTheRange", "timing", "0", "1", true},
    {"TimingNotANumber", "timing", "12abc", "1", true},
    {"FontKeptAsStored", "font", "@IPAMincho", "@IPAMincho", false},
    {"FontSizeWithFraction", "fontsize", "10.5", "10.5", false},
    {"FontSizeNotANumber", "fontsize", "big", "36", true},
    {"FontBold", "fontbold", "TRUE", "True", false},
    {"FontBoldNotABoolean", "fontbold", "maybe", "False", true},
    {"FontColourAlwaysWhite", "fontcolor", "255", " 16777215", false},
    {"BackColour", "backcolor", "12632319", "12632319", false},
    {"BackColourSystem", "backcolor", "-2147483633", "-2147483633", false},
    {"BackColourNotANumberKeepsTheButtonsDesign", "backcolor", "red", "12632319", true},
    {"NumAlwaysBackToTheStart", "num", "5", "0", false},
};

INSTANTIATE_TEST_SUITE_P(Keys, StoredSetting, ::testing::ValuesIn(kStored),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadAndSave, StoredOptionsChooseTheirButtonsAndFrames) {
  app.set("appear", "2");
  app.set("super", "2");
  app.set("conti", "2");
  app.set("provider", "2");
  open();
  sorazumi::SETTEI& d = dialog();
  EXPECT_TRUE(d.OB_abc.Value());
  EXPECT_FALSE(d.OB_random.Value());
  EXPECT_TRUE(d.OB_first.Value());
  EXPECT_TRUE(d.OB_sykhe.Value());
  EXPECT_TRUE(d.OB_lycos.Value());
  EXPECT_TRUE(widget("Frameabc").visible);
  EXPECT_FALSE(widget("Framefont").visible);
  EXPECT_FALSE(widget("Cmd_font").shown());
  // What the widgets show is what the form holds.
  EXPECT_TRUE(widget("OB_abc").checked);
  EXPECT_FALSE(widget("OB_random").checked);
}

TEST_F(LoadAndSave, TheDisplayWindowLoadsFirstAndRunsUnseenKeepingTheListPosition) {
  app.set("appear", "2");
  open({"a", "b", "c"});
  sorazumi::MainForm& display = app.form();
  ASSERT_TRUE(display.loaded());
  EXPECT_EQ(testing_support::enabled_timer(display), "Timer1");
  EXPECT_EQ(app.get("num"), "1") << "the display's load chose the first saying";
  // Its first drawing chooses the next, and a whole cycle later the next.
  app.backend.advance(3000 + 10);
  EXPECT_EQ(app.get("num"), "2");
  app.backend.advance(15150 + 200 + 15150 + 3000 + 100);
  EXPECT_EQ(app.get("num"), "0");
  EXPECT_FALSE(app.display_window()) << "the display window never got its title";
  for (const toolkit::HeadlessWindow* w : app.backend.windows())
    if (w->title != "設定") {
      EXPECT_FALSE(w->ever_visible) << w->title;
    }
  EXPECT_FALSE(app.runtime.ended());
}

TEST_F(LoadAndSave, WithoutAWordListTheDisplaysMessageEndsItBeforeTheDialogShows) {
  app.start();
  EXPECT_EQ(messages(), (std::vector<std::string>{"データファイルがありません"}));
  EXPECT_TRUE(app.runtime.ended());
  for (const toolkit::HeadlessWindow* w : app.backend.windows()) EXPECT_FALSE(w->ever_visible);
  EXPECT_EQ(count_files(app.config_root()), 0);
}

TEST_F(LoadAndSave, AFileCutShortOfItsCountStillMakesTheDisplayRefuse) {
  app.write_word_file("3\r\n\"a\"\r\n\"b\"\r\n");
  app.start();
  EXPECT_EQ(messages(), (std::vector<std::string>{"データファイルがありません"}));
  EXPECT_TRUE(app.runtime.ended());
}

TEST_F(LoadAndSave, EntriesBeyondTheCountAreNotReadAndNotWrittenBack) {
  app.write_word_file("1\r\n\"z\"\r\n\"a\"\r\n");
  app.start();
  ASSERT_FALSE(app.runtime.ended());
  EXPECT_EQ(entries(), (std::vector<std::string>{"z"}));
  press("Command3");
  EXPECT_EQ(ReadBytes(app.word_list_path()), "1\r\n\"z\"\r\n");
}

TEST_F(LoadAndSave, TheCloseBoxWritesNothing) {
  open({"b", "a"});
  const std::string before = ReadBytes(app.word_list_path());
  type("心");
  press("Cmd_Add");
  widget("OB_abc").click();
  app.backend.post([&] { window()->host.close_requested(); });
  app.backend.advance(0);
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.runtime.exit_status(), 0);
  EXPECT_EQ(ReadBytes(app.word_list_path()), before);
  EXPECT_EQ(count_files(app.config_root()), 0);
}

TEST_F(LoadAndSave, ASaveThatCannotWriteTheFileKeepsTheDialogAndEveryEdit) {
  open({"b", "a"});
  type("心→技");
  press("Cmd_Add");
  // The file is replaced by a folder: no file can be written in its place.
  std::filesystem::remove(app.word_list_path());
  std::filesystem::create_directory(app.word_list_path());
  press("Command3");
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(app.word_list_path().string()), std::string::npos) << messages()[0];
  EXPECT_TRUE(std::filesystem::is_directory(app.word_list_path()));
  EXPECT_EQ(count_files(app.config_root()), 0) << "no setting is written";
  EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b", "心→技"}));

  // Mended, the same press saves.
  std::filesystem::remove(app.word_list_path());
  press("Command3");
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(ReadBytes(app.word_list_path()),
            "3\r\n\"a\"\r\n\"b\"\r\n\"" + store::Utf8ToCp932("心→技") + "\"\r\n");
}

TEST_F(LoadAndSave, ASettingThatCannotBeStoredIsReportedAndTheDialogStaysOpen) {
  open({"a"});
  // Where the settings folder should be, a file.
  std::filesystem::create_directories(app.config_root());
  testing_support::WriteBytes(app.config_root() / "ZUV", "not a folder");
  press("Command3");
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("provider"), std::string::npos) << messages()[0];
}

}  // namespace
