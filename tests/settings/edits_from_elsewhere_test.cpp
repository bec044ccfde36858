// A word list changed on disk while the dialog is open (an editor, another dialog): the save
// asks before it replaces it, and keeps everything as it is when the user says no.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_test_support.h"
#include "support/unwritable_folder.h"

namespace {

using testing_support::count_files;
using testing_support::DialogTest;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const std::string kQuestion = "ほかで書き換えられています";

struct ElsewhereCase {
  const char* name;
  // What happens to the file after the dialog read it.
  void (*change)(const std::filesystem::path& list);
  bool asked;
};

void PrintTo(const ElsewhereCase& c, std::ostream* os) { *os << c.name; }

class EditsFromElsewhere : public DialogTest, public ::testing::WithParamInterface<ElsewhereCase> {
 protected:
  bool asked() const {
    for (const std::string& m : messages())
      if (m.find(kQuestion) != std::string::npos) return true;
    return false;
  }
};

// Saying no leaves the other program's file and every setting alone, and the dialog open
// with its edits; a second press that says yes replaces it.
TEST_P(EditsFromElsewhere, TheSaveAsksBeforeItReplacesAnotherEdit) {
  const ElsewhereCase& c = GetParam();
  open({"a", "b"});
  type("新");
  press("Cmd_Add");
  c.change(app.word_list_path());
  const bool existed = std::filesystem::exists(app.word_list_path());
  const std::string theirs = existed ? ReadBytes(app.word_list_path()) : "";

  app.backend.on_question_box = [](const std::string&) { return false; };
  press("Command3");
  EXPECT_EQ(asked(), c.asked) << testing::PrintToString(messages());
  if (c.asked) {
    EXPECT_FALSE(app.runtime.ended());
    EXPECT_EQ(std::filesystem::exists(app.word_list_path()), existed);
    if (existed) {
      EXPECT_EQ(ReadBytes(app.word_list_path()), theirs);
    }
    EXPECT_EQ(count_files(app.config_root()), 0) << "no setting is written";
    EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b", "新"}));

    app.backend.on_question_box = [](const std::string&) { return true; };
    press("Command3");
  }
  ASSERT_TRUE(app.runtime.ended()) << testing::PrintToString(messages());
  EXPECT_EQ(ReadBytes(app.word_list_path()), "3\r\n\"a\"\r\n\"b\"\r\n\"\x90\x56\"\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EditsFromElsewhere,
    ::testing::Values(
        ElsewhereCase{"NoChange", [](const std::filesystem::path&) {}, false},
        ElsewhereCase{"AnEntryAdded",
                      [](const std::filesystem::path& p) {
                        WriteBytes(p, "3\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n");
                      },
                      true},
        // The same size, other bytes.
        ElsewhereCase{
            "AnEntryChangedInPlace",
            [](const std::filesystem::path& p) { WriteBytes(p, "2\r\n\"a\"\r\n\"c\"\r\n"); }, true},
        ElsewhereCase{"Removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); },
                      true},
        // Written again with the same bytes: nothing of anyone's is lost.
        ElsewhereCase{"RewrittenAsItWas",
                      [](const std::filesystem::path& p) { WriteBytes(p, ReadBytes(p)); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first save of a user who may not write the program's folder goes into a list of their
// own; one made meanwhile elsewhere is theirs too.
TEST_F(DialogTest, AUsersListMadeWhileTheDialogIsOpenIsAskedAbout) {
  open({"a"});
  std::filesystem::create_directories(app.users_word_list_path().parent_path());
  WriteBytes(app.users_word_list_path(), "1\r\n\"mine\"\r\n");
  {
    testing_support::UnwritableFolder closed(app.dir.path(), app.word_list_path().parent_path());
    press("Command3");
  }
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(app.users_word_list_path().string()), std::string::npos)
      << messages()[0];
  EXPECT_EQ(ReadBytes(app.users_word_list_path()), "1\r\n\"mine\"\r\n");
}

}  // namespace
