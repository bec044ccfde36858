// The word list of each user of a machine: which file the display and the dialog read, and
// where the dialog's save goes, beside the program or in the user's data folder.
#include <filesystem>
#include <optional>

#include "settings/settings_test_support.h"
#include "store/cp932.h"
#include "support/unwritable_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DialogTest;
using testing_support::ReadBytes;
using testing_support::UnwritableFolder;
using testing_support::WriteBytes;

class UsersWordList : public DialogTest {
 protected:
  fs::path program_folder() const { return app.word_list_path().parent_path(); }
  fs::path data_folder() const { return app.dir / "data"; }
  void write_users_words(const std::vector<std::string>& entries) {
    // The list's folder need not exist in a fresh App, so its parents are made before the list is
    // written.
    fs::create_directories(app.users_word_list_path().parent_path());
    store::WriteWordList(app.users_word_list_path(), entries);
  }
  // Reads the entries from the display form's own list box, so a test can show that the display
  // and the dialog took the same file.
  std::vector<std::string> display_entries() {
    std::vector<std::string> all;
    for (long i = 0; i < app.form().List1.ListCount(); ++i) all.push_back(app.form().List1.List(i));
    return all;
  }
};

TEST_F(UsersWordList, AListOfTheUsersOwnIsWhatTheDisplayAndTheDialogShowAndWhatIsSaved) {
  // The user's list has to be on disk before open(), which starts the program and so has the lists
  // read.
  write_users_words({"mine"});
  open({"sample"});
  EXPECT_EQ(entries(), std::vector<std::string>{"mine"});
  EXPECT_EQ(display_entries(), std::vector<std::string>{"mine"});
  // The bytes are taken before the save, so that a rewrite of the list beside the program would
  // show in the last check.
  const std::string sample = ReadBytes(app.word_list_path());

  type("心");
  press("Cmd_Add");
  press("Command3");
  ASSERT_TRUE(app.runtime.ended()) << testing::PrintToString(messages());
  // A saved file is a count line, then one quoted entry to a line in code page 932, with CR LF
  // after each. Here the count is 2: the entry read at the start and the one added.
  EXPECT_EQ(ReadBytes(app.users_word_list_path()),
            "2\r\n\"mine\"\r\n\"" + store::Utf8ToCp932("心") + "\"\r\n");
  EXPECT_EQ(ReadBytes(app.word_list_path()), sample);
}

TEST_F(UsersWordList, UnderAFolderTheUserMayNotWriteTheFirstSaveMakesTheUsersOwnList) {
  open({"sample"});
  EXPECT_EQ(entries(), std::vector<std::string>{"sample"});
  const std::string sample = ReadBytes(app.word_list_path());
  type("心");
  press("Cmd_Add");
  {
    // The braces limit the closed folder to the save. The list was read before it, and the checks
    // below run after the guard is gone.
    UnwritableFolder closed(app.dir.path(), program_folder());
    press("Command3");
  }
  ASSERT_TRUE(app.runtime.ended()) << testing::PrintToString(messages());
  EXPECT_EQ(ReadBytes(app.users_word_list_path()),
            "2\r\n\"sample\"\r\n\"" + store::Utf8ToCp932("心") + "\"\r\n");
  EXPECT_EQ(ReadBytes(app.word_list_path()), sample);
  EXPECT_EQ(app.get("timing"), "1") << "the settings are saved too";
}

TEST_F(UsersWordList, InAFolderTheUserMayWriteTheListBesideTheProgramIsSavedAndNothingElse) {
  open({"sample"});
  type("心");
  press("Cmd_Add");
  press("Command3");
  ASSERT_TRUE(app.runtime.ended()) << testing::PrintToString(messages());
  EXPECT_EQ(ReadBytes(app.word_list_path()),
            "2\r\n\"sample\"\r\n\"" + store::Utf8ToCp932("心") + "\"\r\n");
  // With the program's folder writable, the save must not even create the folder for a list of the
  // user's own.
  EXPECT_FALSE(fs::exists(data_folder()));
}

TEST_F(UsersWordList, AFirstSaveThatCannotMakeTheUsersFolderNamesItAndChangesNoFile) {
  open({"sample"});
  const std::string sample = ReadBytes(app.word_list_path());
  // A plain file takes the data folder's name, so no directory can be made below it, whatever the
  // permissions are.
  WriteBytes(data_folder(), "a file where the data folder should be");
  type("心");
  press("Cmd_Add");
  {
    UnwritableFolder closed(app.dir.path(), program_folder());
    press("Command3");
  }
  // A failed save leaves the dialog open, where a successful one ends the program.
  EXPECT_FALSE(app.runtime.ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(app.users_word_list_path().string()), std::string::npos)
      << messages()[0];
  EXPECT_EQ(ReadBytes(app.word_list_path()), sample);
  EXPECT_EQ(ReadBytes(data_folder()), "a file where the data folder should be");
  EXPECT_EQ(testing_support::count_files(app.config_root()), 0) << "no setting is written";
  // The added word is still listed after the failure, so the user's edit is not lost.
  EXPECT_EQ(entries(), (std::vector<std::string>{"sample", "心"}));
}

TEST_F(UsersWordList, TheDisplayShowsTheUsersOwnListWithNoneBesideTheProgram) {
  // The fixture's app has no switch and would open the dialog, so this test makes its own App with
  // the display switch. It never calls write_words, which leaves the user's list as the only one.
  testing_support::App saver("/s");
  fs::create_directories(saver.users_word_list_path().parent_path());
  store::WriteWordList(saver.users_word_list_path(), {"mine"});
  saver.start();
  EXPECT_FALSE(saver.runtime.ended()) << testing::PrintToString(saver.backend.message_boxes());
  ASSERT_EQ(saver.form().List1.ListCount(), 1);
  EXPECT_EQ(saver.form().List1.List(0), "mine");
}

}  // namespace
