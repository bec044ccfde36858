// What the dialog takes from the store and the word list file when it opens,
// and what its save and its close box leave there.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include "display/display_test_support.h"

#include "settings/settings_test_support.h"
#include "store/conversions.h"
#include "store/cp932.h"

namespace {

using testing_support::count_files;
using testing_support::DialogTest;
using testing_support::ReadBytes;

// Keys as they stand in the settings file, in the order they were first written.
std::vector<std::string> StoredKeys(const std::filesystem::path& config_root) {
  // If the file is missing the stream fails at once and the result is an empty list, not an error.
  std::ifstream in(config_root / "ZUV" / "settings.ini");
  std::vector<std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    // Cuts at the first '=', so a value may hold more of them; a line without one, such as a
    // section header, is skipped.
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}

class LoadAndSave : public DialogTest {};

// The words go in unsorted and in mixed case so that the list's own order can be told from the
// file's and from byte order.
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
  // Collated order: comparing bytes would put "B" before "a". The locale set in
  // settings_test_support.h decides this.
  EXPECT_EQ(widget("List_Words").items, (std::vector<std::string>{"a", "b", "B"}));

  press("Command3");
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.runtime.exit_status(), 0);
  // Compared as a sequence, so a change in the order of writing fails here even if each value is
  // right.
  EXPECT_EQ(StoredKeys(app.config_root()),
            (std::vector<std::string>{"provider", "appear", "conti", "super", "font", "fontsize",
                                      "fontcolor", "fontbold", "fontitalic", "backcolor", "num",
                                      "timing"}));
  // 16777215 is the 0xFFFFFF checked above. Its text starts with a blank while backcolor's "0" has
  // none, and both forms are compared exactly.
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
  // The count line is followed by one quoted entry per line in the list's sorted order, not in the
  // order the words were given to open().
  EXPECT_EQ(ReadBytes(app.word_list_path()), "3\r\n\"a\"\r\n\"b\"\r\n\"B\"\r\n");
}

// A setting as the dialog's control holds it, in the setting's own text form.
std::string DialogShows(sorazumi::SETTEI& d, const std::string& key) {
  // Each option is a pair of buttons and just the first is asked: when it is off the setting
  // counts as "2".
  if (key == "provider") return d.OB_goo.Value() ? "1" : "2";
  if (key == "appear") return d.OB_random.Value() ? "1" : "2";
  if (key == "conti") return d.OB_cont.Value() ? "1" : "2";
  if (key == "super") return d.OB_terop.Value() ? "1" : "2";
  if (key == "timing") return std::to_string(d.HScroll1.Value());
  if (key == "font") return d.Labelfont.FontName();
  if (key == "fontsize") return store::SingleText(d.Labelfont.FontSize());
  if (key == "fontbold") return store::BooleanText(d.Labelfont.FontBold());
  if (key == "fontitalic") return store::BooleanText(d.Labelfont.FontItalic());
  // The signed cast gives system colours their stored form: 0x8000000F reads as -2147483633, not
  // as a large positive number.
  if (key == "fontcolor") return std::to_string(static_cast<std::int32_t>(d.Labelfont.ForeColor()));
  if (key == "backcolor")
    return std::to_string(static_cast<std::int32_t>(d.Cmd_backcolor.BackColor()));
  // A key without a branch fails the test loudly instead of comparing some default text.
  throw std::invalid_argument(key);
}

// The same setting as the hidden display window took it in the same run; for the order, what
// its first choice did (list order moves the stored position on); for the display time, the
// hold in milliseconds.
std::string DisplayTakes(testing_support::App& app, const std::string& key) {
  sorazumi::MainForm& m = app.form();
  // Random order leaves num unwritten during the load, and list order stores it. This holds only
  // before a save, since a save writes num whatever the order is.
  if (key == "appear") return app.get("num") == "<missing>" ? "1" : "2";
  // The interval keeps what the slider cannot show: "12.5" gives 1250 here and 12 in the dialog.
  if (key == "timing") return std::to_string(m.Timerwait.Interval());
  if (key == "font") return m.Label1.FontName();
  if (key == "fontsize") return store::SingleText(m.Label1.FontSize());
  if (key == "fontbold") return store::BooleanText(m.Label1.FontBold());
  if (key == "fontitalic") return store::BooleanText(m.Label1.FontItalic());
  if (key == "fontcolor") return std::to_string(static_cast<std::int32_t>(m.Label1.ForeColor()));
  if (key == "backcolor") return std::to_string(static_cast<std::int32_t>(m.BackColor()));
  // provider, conti and super end up here, so their table rows must have nullptr as display.
  throw std::invalid_argument(key);
}

// Stored texts, what the dialog and the display make of them, and what a save with no edit
// leaves: the same text, so the same value for every reader.
struct Stored {
  const char* name;
  const char* key;
  // Both the input and the text expected after the save, which is why a row has no separate field
  // for the saved form.
  const char* text;
  const char* shown;    // by the dialog's control
  const char* display;  // as the display took it; nullptr for keys the display reads later
};

void PrintTo(const Stored& c, std::ostream* os) { *os << c.name; }

class StoredSetting : public DialogTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredSetting, IsReadAsTheDisplayReadsItAndASaveWithNoEditKeepsIt) {
  const Stored& s = GetParam();
  // Must come before open(): the display and the dialog take their settings while the program
  // starts.
  app.set(s.key, s.text);
  // Keeps whatever the load prints about odd values out of the test log; the captured text is
  // dropped unchecked.
  testing::internal::CaptureStderr();
  open();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(DialogShows(dialog(), s.key), s.shown);
  // Has to run before the save below. A save stores num, and DisplayTakes would then report list
  // order for a row that expects random.
  if (s.display) {
    EXPECT_EQ(DisplayTakes(app, s.key), s.display);
  }
  press("Command3");
  ASSERT_TRUE(app.runtime.ended()) << testing::PrintToString(messages());
  // The raw text is compared, not its value: "12abc" must survive although the slider shows 12,
  // and " 2 " must keep its blanks.
  EXPECT_EQ(app.get(s.key), s.text);
}

// The rows pin down how reading differs from key to key. Trailing text is cut off for timing
// ("12abc" is 12) but spoils appear, fontsize, fontbold and backcolor, which fall back to their
// defaults. An exponent counts for timing ("2e1" is 20) but not for fontsize. For timing the two
// windows may disagree: the dialog holds the value within 1 to 20 while the display does not, so
// "25" shows as 20 and waits 2500 ms, and "0" shows as 1 and waits 0.
const Stored kStored[] = {
    {"ProviderOtherNumber", "provider", "7", "2", nullptr},
    {"ProviderNotANumber", "provider", "goo", "1", nullptr},
    {"ProviderWithBlanks", "provider", " 2 ", "2", nullptr},
    {"AppearListOrder", "appear", "2.0", "2", "2"},
    {"AppearWithBlanks", "appear", " 2 ", "2", "2"},
    {"AppearOutOfRange", "appear", "3", "1", "1"},
    {"AppearWithTrailingText", "appear", "2abc", "1", "1"},
    {"AppearNotANumber", "appear", "x", "1", "1"},
    {"AppearBlank", "appear", "", "1", "1"},
    {"ContiFromTheStart", "conti", "2", "2", nullptr},
    {"ContiOutOfRange", "conti", "3", "1", nullptr},
    {"ContiNotANumber", "conti", "x", "1", nullptr},
    {"SuperPsyche", "super", "2", "2", nullptr},
    {"SuperNotANumber", "super", "telop", "1", nullptr},
    {"TimingInRange", "timing", "12", "12", "1200"},
    {"TimingWithTrailingText", "timing", "12abc", "12", "1200"},
    {"TimingWithBlanks", "timing", " 1 2 ", "12", "1200"},
    {"TimingWithAFraction", "timing", "12.5", "12", "1250"},
    {"TimingWithAnExponent", "timing", "2e1", "20", "2000"},
    {"TimingAboveTheRange", "timing", "25", "20", "2500"},
    {"TimingBelowTheRange", "timing", "0", "1", "0"},
    {"TimingNotANumber", "timing", "abc", "1", "0"},
    {"TimingBlank", "timing", "", "1", "0"},
    {"FontKeptAsStored", "font", "@IPAMincho", "@IPAMincho", "@IPAMincho"},
    {"FontSizeWithFraction", "fontsize", "10.5", "10.5", "10.5"},
    {"FontSizeWithBlanks", "fontsize", " 12 ", "12", "12"},
    {"FontSizeWithTrailingText", "fontsize", "12pt", "36", "36"},
    {"FontSizeWithAnExponent", "fontsize", "1e2", "36", "36"},
    {"FontSizeBeyondSinglePrecision", "fontsize", "1e39", "36", "36"},
    {"FontSizeNotANumber", "fontsize", "big", "36", "36"},
    {"FontSizeBlank", "fontsize", "", "36", "36"},
    {"FontBoldInCapitals", "fontbold", "TRUE", "True", "True"},
    {"FontBoldAsANumber", "fontbold", " 1 ", "True", "True"},
    {"FontBoldWithTrailingText", "fontbold", "1x", "False", "False"},
    {"FontBoldNotABoolean", "fontbold", "maybe", "False", "False"},
    {"FontItalic", "fontitalic", "true", "True", "True"},
    {"FontItalicNotABoolean", "fontitalic", "yes", "False", "False"},
    {"FontColourRed", "fontcolor", "255", "255", "255"},
    {"FontColourWithBlanks", "fontcolor", " 255 ", "255", "255"},
    {"FontColourOutOfRange", "fontcolor", "4294967295", "16777215", "16777215"},
    {"FontColourNotANumber", "fontcolor", "red", "16777215", "16777215"},
    {"BackColour", "backcolor", "12632319", "12632319", "12632319"},
    {"BackColourSystem", "backcolor", "-2147483633", "-2147483633", "-2147483633"},
    {"BackColourWithTrailingText", "backcolor", "42 blue", "0", "0"},
    {"BackColourOutOfRange", "backcolor", "99999999999", "0", "0"},
    {"BackColourNotANumber", "backcolor", "red", "0", "0"},
};

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, StoredSetting, ::testing::ValuesIn(kStored),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadAndSave, AnEditedSettingIsWrittenAndTheOthersKeepTheirStoredTexts) {
  app.set("timing", "12abc");
  // The trailing zero matters: writing the control's value afresh would give "10.5", so finding
  // "10.50" later proves the text was left alone.
  app.set("fontsize", "10.50");
  app.set("backcolor", " 255");
  app.set("num", "5");
  open();
  sorazumi::SETTEI& d = dialog();
  // Set on the controls directly, without the widgets. From here on timing and backcolor differ
  // from what was loaded.
  d.HScroll1.Value(3);
  d.Cmd_backcolor.BackColor(0x00C0C0FF);
  press("Command3");
  ASSERT_TRUE(app.runtime.ended());
  EXPECT_EQ(app.get("timing"), "3");
  // 0x00C0C0FF in decimal. The blank in the old " 255" is gone because an edited setting is
  // written from the control.
  EXPECT_EQ(app.get("backcolor"), "12632319");
  EXPECT_EQ(app.get("fontsize"), "10.50");
  EXPECT_EQ(app.get("num"), "0") << "list order starts again at the first entry";
  EXPECT_EQ(app.get("fontcolor"), " 16777215") << "a missing key is written as the save writes it";
}

// Sets each two-way option to its second choice, the opposite of what an empty store gives, so a
// default that slipped through would be seen.
TEST_F(LoadAndSave, StoredOptionsChooseTheirButtonsAndFrames) {
  app.set("appear", "2");
  app.set("super", "2");
  app.set("conti", "2");
  app.set("provider", "2");
  open();
  sorazumi::SETTEI& d = dialog();
  // One button of the pair going on must put the other off, which is why both are asked.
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
  // List order makes the display's work visible in the store: num moves on with each choice, while
  // random order would leave nothing to follow.
  app.set("appear", "2");
  open({"a", "b", "c"});
  sorazumi::MainForm& display = app.form();
  ASSERT_TRUE(display.loaded());
  EXPECT_EQ(testing_support::enabled_timer(display), "Timer1");
  EXPECT_EQ(app.get("num"), "1") << "the display's load chose the first saying";
  // Its first drawing chooses the next, and a whole cycle later the next.
  app.backend.advance(3000 + 10);
  EXPECT_EQ(app.get("num"), "2");
  // One full round of the display's timers with a little to spare. With three entries num goes
  // from 1 to 2 and then wraps to 0.
  app.backend.advance(15150 + 200 + 15150 + 3000 + 100);
  EXPECT_EQ(app.get("num"), "0");
  EXPECT_FALSE(app.display_window()) << "the display window never got its title";
  // Goes through the backend's windows rather than asking the display's form, so any window other
  // than the dialog that was shown even briefly is caught.
  for (const toolkit::HeadlessWindow* w : app.backend.windows())
    if (w->title != "設定") {
      EXPECT_FALSE(w->ever_visible) << w->title;
    }
  EXPECT_FALSE(app.runtime.ended());
}

TEST_F(LoadAndSave, WithoutAWordListTheDisplaysMessageEndsItBeforeTheDialogShows) {
  // Started directly, because open() would write a word list first and insist that the dialog
  // stays open.
  app.start();
  EXPECT_EQ(messages(), (std::vector<std::string>{"データファイルがありません"}));
  EXPECT_TRUE(app.runtime.ended());
  // ever_visible also catches a window that was shown and closed again before the program ended,
  // which a look at the present state would miss.
  for (const toolkit::HeadlessWindow* w : app.backend.windows()) EXPECT_FALSE(w->ever_visible);
  EXPECT_EQ(count_files(app.config_root()), 0);
}

TEST_F(LoadAndSave, AFileCutShortOfItsCountStillMakesTheDisplayRefuse) {
  // The count says 3 but two entries follow, so reading runs out of lines. The reverse, more lines
  // than the count, is accepted in the next test.
  app.write_word_file("3\r\n\"a\"\r\n\"b\"\r\n");
  app.start();
  EXPECT_EQ(messages(), (std::vector<std::string>{"データファイルがありません"}));
  EXPECT_TRUE(app.runtime.ended());
}

// A line added in an editor without raising the count is no loss: the save writes it back
// with the true count.
TEST_F(LoadAndSave, EntriesBeyondTheCountAreReadAndWrittenBackWithTheTrueCount) {
  app.write_word_file("1\r\n\"z\"\r\n\"a\"\r\n");
  app.start();
  ASSERT_FALSE(app.runtime.ended());
  // Both lines are listed although the count says 1, and sorted, so "a" comes before "z" here and
  // in the saved file.
  EXPECT_EQ(entries(), (std::vector<std::string>{"a", "z"}));
  press("Command3");
  EXPECT_EQ(ReadBytes(app.word_list_path()), "2\r\n\"a\"\r\n\"z\"\r\n");
}

TEST_F(LoadAndSave, TheCloseBoxWritesNothing) {
  open({"b", "a"});
  // Read after open(), which writes the list itself, and before the edits, so it is the state that
  // closing must leave behind.
  const std::string before = ReadBytes(app.word_list_path());
  type("心");
  press("Cmd_Add");
  // One edit to the list and one to a setting, so that both the word list file and the settings
  // folder have something that could wrongly be written.
  widget("OB_abc").click();
  // Queued on the backend so the close request arrives as an event, not as a call from the test
  // body; advance(0) then lets it run without moving the clock.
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
  // ASSERT rather than EXPECT, since the next line indexes the vector and would read past its end
  // if no message had come.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(app.word_list_path().string()), std::string::npos) << messages()[0];
  EXPECT_TRUE(std::filesystem::is_directory(app.word_list_path()));
  // This holds only if the word list is dealt with before the first setting is stored. Storing
  // settings first would leave half a save behind.
  EXPECT_EQ(count_files(app.config_root()), 0) << "no setting is written";
  EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b", "心→技"}));

  // Mended, the same press saves, once the user confirms that the file the dialog read is
  // gone.
  std::filesystem::remove(app.word_list_path());
  // With the path now empty, the file no longer matches what the dialog read, so the save asks
  // before it writes. Answering yes lets it go on.
  app.backend.on_question_box = [](const std::string&) { return true; };
  press("Command3");
  EXPECT_TRUE(app.runtime.ended());
  // The list of messages keeps growing over the whole run and includes questions: index 0 is the
  // failed write and index 1 the question.
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[1].find("書き換えられています"), std::string::npos) << messages()[1];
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
  // A single message although every setting would fail: the save stops at the first one, and
  // provider is the first key it writes.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("provider"), std::string::npos) << messages()[0];
}

}  // namespace

namespace {

using testing_support::DialogTest;
using testing_support::ReadBytes;

class SaveRefused : public DialogTest {};

// Gives the permission bits alone; the mask drops the file type that st_mode also carries. If stat
// fails the test is marked failed and the zeroed struct gives 0. EXPECT is needed here because
// ASSERT cannot be used in a function that returns a value.
mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// The tests may run as root, whom the system lets write anything: mode 0444 still says no.
TEST_F(SaveRefused, AReadOnlyWordListIsNotReplacedAndTheDialogKeepsItsEdits) {
  open({"b", "a"});
  const std::string before = ReadBytes(app.word_list_path());
  // Made read-only only after the dialog has loaded it, so reading is not affected.
  ASSERT_EQ(::chmod(app.word_list_path().c_str(), 0444), 0);
  type("心");
  press("Cmd_Add");
  press("Command3");
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("データファイル「" + app.word_list_path().string() +
                               "」に書き込めませんでした"),
            std::string::npos)
      << messages()[0];
  EXPECT_EQ(ReadBytes(app.word_list_path()), before);
  // A save that swapped in a new file or loosened the mode to get its way would most likely show
  // here, even with the bytes unchanged.
  EXPECT_EQ(ModeOf(app.word_list_path()), 0444u);
  EXPECT_EQ(testing_support::count_files(app.config_root()), 0) << "no setting is written";
  EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b", "心"}));

  // With write permission back, the same dialog must save without anything being typed again,
  // which shows that the refused attempt kept the added entry.
  ASSERT_EQ(::chmod(app.word_list_path().c_str(), 0644), 0);
  press("Command3");
  EXPECT_TRUE(app.runtime.ended());
  EXPECT_EQ(ReadBytes(app.word_list_path()),
            "3\r\n\"a\"\r\n\"b\"\r\n\"" + store::Utf8ToCp932("心") + "\"\r\n");
}

TEST_F(SaveRefused, AReadOnlySettingsFileIsNotReplacedAndTheDialogStaysOpen) {
  // Also creates the settings file, so that there is one to make read-only below.
  app.set("timing", "5");
  open();
  const auto file = app.config_root() / "ZUV" / "settings.ini";
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const std::string before = ReadBytes(file);
  // An edit that needs storing, and a value to look for afterwards: it must still be 9 once the
  // save has been refused.
  dialog().HScroll1.Value(9);
  press("Command3");
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  // Names provider although timing was the setting edited, because the save goes through the keys
  // in order and stops at the first that fails.
  EXPECT_NE(messages()[0].find("設定「provider」を保存できませんでした"), std::string::npos)
      << messages()[0];
  EXPECT_NE(messages()[0].find(file.string()), std::string::npos) << messages()[0];
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(ModeOf(file), 0444u);
  EXPECT_EQ(dialog().HScroll1.Value(), 9);
}

// Not a readable file: the defaults, one line about it, the dialog opens; nothing moves, and
// a save says the settings cannot be stored.
TEST_F(SaveRefused, ASettingsFolderInPlaceOfTheFileLeavesTheDialogOpenAndIsLeftAlone) {
  const auto file = app.config_root() / "ZUV" / "settings.ini";
  std::filesystem::create_directories(file);
  // Something inside the folder, so that removing it or making it anew would be noticed.
  testing_support::WriteBytes(file / "inside", "x");
  // Starts before open(), because the line about the unreadable file is printed while the program
  // starts.
  testing::internal::CaptureStderr();
  open({"a"});
  const std::string err = testing::internal::GetCapturedStderr();
  // Counting line ends proves there is exactly one line, though both the display and the dialog
  // take settings during this start.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(file.string()), std::string::npos) << err;
  // The values an empty store gives: the slider at 1 and the font size at 36.
  EXPECT_EQ(dialog().HScroll1.Value(), 1);
  EXPECT_EQ(dialog().Labelfont.FontSize(), 36.0f);

  press("Command3");
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("設定「provider」を保存できませんでした"), std::string::npos)
      << messages()[0];
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(ReadBytes(file / "inside"), "x");
  // The folder must not have been moved aside under this name either.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".broken"));
}

}  // namespace
