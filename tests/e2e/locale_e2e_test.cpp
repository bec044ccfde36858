// The program under the locales its users run it in: those that write a comma
// for the decimal mark, and its own language.
#include <gtest/gtest.h>
#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/harness/light.h"
#include "e2e/harness/wait.h"
#include "e2e_fixture.h"
#include "store/settings_store.h"
#include "store/word_list_file.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

struct LocaleCase {
  const char* name;
  std::map<std::string, std::string> env;
};

// googletest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What GTK prints when a style sheet or a property it is given is not what it
// takes.
::testing::AssertionResult NoToolkitComplaint(const std::string& output) {
  for (const char* word : {"Gtk-WARNING", "Gtk-CRITICAL", "Theme parsing error", "refused"})
    if (output.find(word) != std::string::npos)
      return ::testing::AssertionFailure() << "\"" << word << "\" in:\n" << output;
  return ::testing::AssertionSuccess();
}

// Each test below runs once for each entry of kLocales, with a ProgramTest of its own, so neither
// lists nor settings carry over from one locale to the next.
class LocaleTest : public ::testing::TestWithParam<LocaleCase> {
 protected:
  LocaleTest() : t_(XServerOptions{.width = 1280, .height = 1024, .window_manager = true}) {}

  // The locale of the case alone: nothing of the caller's locale stays.
  std::map<std::string, std::string> env() const {
    // An empty variable counts as unset when the C library picks a locale. LC_ALL outranks the
    // others, so a caller's value would otherwise hide the case's. JapaneseWithGermanNumbers ends
    // up with LANG=ja_JP.UTF-8 and LC_NUMERIC=de_DE.UTF-8, and the other two empty.
    std::map<std::string, std::string> e{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}};
    for (const auto& [k, v] : GetParam().env) e[k] = v;
    return e;
  }
  std::filesystem::path settings_file() {
    return t_.environment().config_home() / "ZUV" / "settings.ini";
  }

  ProgramTest t_;
};

TEST_P(LocaleTest, TheDialogOpensAndSavesEverySetting) {
  store::WriteWordList(t_.program_folder() / "Sorazumi", {"心→技", "一期一会"});
  auto dialog = t_.start({"/c"}, env());
  const auto window = t_.observer().wait_viewable("設定", kDeadline);
  ASSERT_TRUE(window) << "no dialog; mapped: " << t_.mapped_titles() << "\n" << dialog->output();
  // The dialog opens with the focus on its save button: Return saves.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*window); }, kDeadline))
      << t_.observer().describe();
  t_.input().key("Return");
  ASSERT_TRUE(ExitsWith(*dialog, 0, kDeadline));
  EXPECT_TRUE(NoToolkitComplaint(dialog->output()));
  // The same plain text is expected under each locale, since a file saved under one may be read
  // under another.
  const std::string settings = ReadBytes(settings_file());
  for (const char* line : {"fontsize=36", "timing=1", "backcolor=0", "num=0"})
    EXPECT_NE(settings.find(line), std::string::npos) << line << " in:\n" << settings;
  std::vector<std::string> saved = store::ReadWordList(t_.program_folder() / "Sorazumi").entries;
  // The order of the saved entries is not checked. Sorting goes by UTF-8 bytes, which puts 一 (E4
  // B8 80) before 心 (E5 BF 83), hence the order of the expected list.
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (std::vector<std::string>{"一期一会", "心→技"}));
}

TEST_P(LocaleTest, TheSaverDrawsTheSayingAndEndsOnAKey) {
  store::WriteWordList(t_.program_folder() / "Sorazumi", {"石の上にも→三年"});
  // The list and this setting have to be on disk before the program starts.
  store::SettingsStore(t_.environment().config_home()).SaveSetting("ZUV", "tate", "timing", "600");
  auto saver = t_.start({"/s"}, env());
  const auto window = t_.observer().wait_viewable("Sorazumi", kDeadline);
  ASSERT_TRUE(window) << "no display; mapped: " << t_.mapped_titles() << "\n" << saver->output();
  // Two columns of 36 points (48 pixels a character at 96 dpi) at full light.
  Rect lit;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // Kept outside the lambda, so the last box measured serves both the failure message and
        // the height check below.
        lit = LightOf(t_.observer().screenshot(), 128).box;
        // Two columns of 48 pixels make 96. Asking for 80 leaves room for the blank edges of the
        // characters.
        return lit.width >= 2 * 40;
      },
      kDeadline, milliseconds(300)))
      << lit << "\n"
      << saver->output();
  // The longer column, 石の上にも, has five characters: 240 pixels at 48 each, of which 200 are asked
  // for.
  EXPECT_GE(lit.height, 5 * 40) << lit;
  // A key sent before the window has the focus would not reach it, and the wait for the exit would
  // run out.
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*window); }, kDeadline))
      << t_.observer().describe();
  t_.input().key("a");
  EXPECT_TRUE(ExitsWith(*saver, 0, kDeadline));
  EXPECT_TRUE(NoToolkitComplaint(saver->output()));
}

// German and French write a decimal comma. The last case sets the number format apart from the
// language, so code that looks at LANG alone does not pass for right.
const LocaleCase kLocales[] = {
    {"German", {{"LANG", "de_DE.UTF-8"}}},
    {"French", {{"LANG", "fr_FR.UTF-8"}}},
    {"Japanese", {{"LANG", "ja_JP.UTF-8"}}},
    {"JapaneseWithGermanNumbers", {{"LANG", "ja_JP.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}},
};

// The names become part of the test names, where googletest takes only letters and digits and
// wants each one unique.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReasonCase {
  const char* name;
  const char* locale;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

// What the system says of a refused write in that locale's language.
std::string PermissionDenied(const char* locale) {
  // A locale object of its own leaves the test process's locale as it was.
  const locale_t l = newlocale(LC_ALL_MASK, locale, static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0)) return "<no locale " + std::string(locale) + ">";
  // Copied into a string before freelocale(), because the text may belong to the locale.
  std::string text = strerror_l(EACCES, l);
  freelocale(l);
  return text;
}

class FailureReasonTest : public ::testing::TestWithParam<ReasonCase> {
 protected:
  ProgramTest t_{XServerOptions{.width = 1280, .height = 1024, .window_manager = true}};
};

// The reason inside a box is the system's, in the user's language.
TEST_P(FailureReasonTest, AFailedSaveGivesTheSystemsReasonInTheUsersLanguage) {
  const auto list = t_.program_folder() / "Sorazumi";
  store::WriteWordList(list, {"一期一会"});
  // No write permission at all: not replaced, even by root.
  std::filesystem::permissions(list, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  const std::string reason = PermissionDenied(GetParam().locale);
  // Without this check, a missing locale would show up only as a long wait for a text that the
  // program never prints.
  ASSERT_EQ(reason.find("<no locale"), std::string::npos)
      << reason << " (scripts/setup.sh generates it)";
  auto dialog = t_.start({"/c"}, {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", GetParam().locale}});
  const auto window = t_.observer().wait_viewable("設定", kDeadline);
  ASSERT_TRUE(window) << "no dialog; mapped: " << t_.mapped_titles() << "\n" << dialog->output();
  ASSERT_TRUE(WaitUntil([&] { return t_.observer().has_focus(*window); }, kDeadline));
  t_.input().key("Return");
  // The message box is titled in lower case, unlike the saver's window "Sorazumi".
  const auto box = t_.observer().wait_viewable("sorazumi", kDeadline);
  ASSERT_TRUE(box) << "no message box; mapped: " << t_.mapped_titles() << "\n" << dialog->output();
  // The box's text goes to standard error as well.
  EXPECT_TRUE(
      WaitUntil([&] { return dialog->output().find(reason) != std::string::npos; }, kDeadline))
      << "\"" << reason << "\" in:\n"
      << dialog->output();
  // A successful save ends the program with status 0, as LocaleTest expects. After a failed one it
  // must still be there, with the user's changes.
  EXPECT_TRUE(dialog->running());
}

// C.UTF-8 covers the reason without a translation, "Permission denied".
INSTANTIATE_TEST_SUITE_P(Locales, FailureReasonTest,
                         ::testing::Values(ReasonCase{"Japanese", "ja_JP.UTF-8"},
                                           ReasonCase{"German", "de_DE.UTF-8"},
                                           ReasonCase{"Plain", "C.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
