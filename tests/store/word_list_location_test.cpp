/*
 * Checks which of two word lists is read and which is saved to: the one beside the program or the
 * one in the user's data folder. WordListLocation decides from the two folders, the system
 * prefixes in SystemPlaces and what is on disk, so a test arranges files and permissions first and
 * then asks. FolderForSaving covers the step before a first save: it makes the missing parent
 * folders and takes them away again at the end of its scope unless Keep was called.
 */
#include "store/word_list_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "store/word_list_file.h"
#include "support/temp_dir.h"
#include "support/unwritable_folder.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

class WordListLocationTest : public testing::Test {
 protected:
  // Makes the program's folder but not data(), so a test begins with a user who has no data folder
  // yet.
  WordListLocationTest() { fs::create_directories(program()); }

  fs::path program() const { return temp_.path() / "program"; }
  fs::path data() const { return temp_.path() / "data"; }
  fs::path programs_list() const { return program() / "Sorazumi"; }
  fs::path users_list() const { return data() / "ZUV" / "Sorazumi"; }
  // This machine's prefixes.
  SystemPlaces places() const { return {}; }
  // Builds a new object at each call, so a prefix added to places_ or a file written since the
  // last call is taken into account.
  WordListLocation location() const { return WordListLocation(program(), data(), places_); }

  testing_support::TempDir temp_;
  SystemPlaces places_ = places();
};

TEST_F(WordListLocationTest, TheTwoListsLieBesideTheProgramAndInTheUsersDataFolder) {
  // Neither list exists here: both paths are worked out from the folders, not found on disk.
  EXPECT_EQ(location().programs_list(), programs_list());
  EXPECT_EQ(location().users_list(), std::optional<fs::path>(users_list()));
}

enum class Where { kProgram, kUser };
// The program's install: in a prefix of the user's, or in a folder the test names a system
// prefix.
enum class Install { kOwnPrefix, kSystemPrefix };

struct Choice {
  const char* name;
  bool users_list;
  bool programs_list;
  Install install;
  bool may_write_program_folder;  // as root may anywhere; else as a user who may not
  Where read;
  Where save;
};

// The rule behind the rows: a user's list, once it exists, is both read and saved. Without one,
// reading goes to the program's folder, and saving goes there too just when the install is in the
// user's own prefix and the folder can be written. Under a system prefix even root, who could
// write there, saves a list of their own.
const Choice kChoices[] = {
    {"TheUsersOwnListWinsEvenWhereTheProgramsFolderIsOpen", true, true, Install::kOwnPrefix, true,
     Where::kUser, Where::kUser},
    {"TheUsersOwnListUnderASystemInstall", true, true, Install::kSystemPrefix, false, Where::kUser,
     Where::kUser},
    {"AListBesideTheProgramInAFolderTheUserMayWriteStaysTheOne", false, true, Install::kOwnPrefix,
     true, Where::kProgram, Where::kProgram},
    {"AnOwnPrefixTheUserMayNotWriteGivesAListOfTheirOwn", false, true, Install::kOwnPrefix, false,
     Where::kProgram, Where::kUser},
    {"ASystemInstallShowsTheSampleAndTheFirstSaveIsTheUsersOwn", false, true,
     Install::kSystemPrefix, false, Where::kProgram, Where::kUser},
    {"RootUnderASystemPrefixSavesAListOfTheirOwn", false, true, Install::kSystemPrefix, true,
     Where::kProgram, Where::kUser},
    {"RootsOwnListUnderASystemPrefixStaysTheirs", true, true, Install::kSystemPrefix, true,
     Where::kUser, Where::kUser},
    {"NoListAnywhereIsLookedForBesideTheProgram", false, false, Install::kOwnPrefix, false,
     Where::kProgram, Where::kUser},
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

// The base fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test.
class WordListChoice : public WordListLocationTest, public testing::WithParamInterface<Choice> {};

TEST_P(WordListChoice, ReadsAndSavesTheRightFile) {
  const Choice& c = GetParam();
  // Both lists are written before the program's folder is closed below, while writing there still
  // works.
  if (c.programs_list) WriteWordList(programs_list(), {"sample"});
  if (c.users_list) {
    fs::create_directories(users_list().parent_path());
    WriteWordList(users_list(), {"mine"});
  }
  // The program's folder lies under temp_, so naming temp_ a prefix turns it into a system install
  // without touching the real ones.
  if (c.install == Install::kSystemPrefix) places_.prefixes.push_back(temp_.path());
  // Declared out here so that the folder stays closed until the checks at the end, not just within
  // the if.
  std::optional<testing_support::UnwritableFolder> closed;
  if (!c.may_write_program_folder) {
    closed.emplace(temp_.path(), program());
  } else if (::geteuid() != 0) {
    // A user may write only their own prefix: the cases of root need root.
    if (c.install != Install::kOwnPrefix) GTEST_SKIP() << "root's case; run the test as root";
  }

  const auto path = [&](Where w) { return w == Where::kUser ? users_list() : programs_list(); };
  EXPECT_EQ(location().ReadPath(), path(c.read));
  EXPECT_EQ(location().SavePath(), path(c.save));
}

INSTANTIATE_TEST_SUITE_P(Lists, WordListChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

struct SharedCase {
  const char* folder;
  bool shared;
};

// The folders need not exist. A prefix counts as lying in itself, as /usr shows. Dots are resolved
// before the comparison: from /usr/lib/sorazumi three steps up reach the root, so that path ends
// in /home/u and is not shared.
const SharedCase kSharedCases[] = {
    {"/usr/lib/sorazumi", true},
    {"/usr/local/lib/sorazumi", true},
    {"/opt/sorazumi/lib/sorazumi", true},
    {"/lib/sorazumi", true},
    {"/usr", true},
    {"/usr/lib/sorazumi/../../../home/u/.local/lib/sorazumi", false},
    {"/home/u/.local/lib/sorazumi", false},
    {"/usrlocal/lib/sorazumi", false},  // part by part, not letter by letter
    {"/tmp/usr/lib/sorazumi", false},
    {"/srv/tools/lib/sorazumi", false},
};

class SharedInstallTest : public WordListLocationTest,
                          public testing::WithParamInterface<SharedCase> {};

TEST_P(SharedInstallTest, TheSystemsPrefixesAreSharedAndNoOtherFolder) {
  const SharedCase& c = GetParam();
  // These instances are numbered, not named, so the message gives the folder.
  EXPECT_EQ(WordListLocation(c.folder, data(), places()).shared_install(), c.shared) << c.folder;
}

INSTANTIATE_TEST_SUITE_P(Folders, SharedInstallTest, testing::ValuesIn(kSharedCases));

TEST_F(WordListLocationTest, SomethingUnreadableInTheUsersPlaceIsReportedNotPassedOver) {
  WriteWordList(programs_list(), {"sample"});
  fs::create_directories(users_list());  // a folder where the list should be
  // Anything at the user's path counts as their list, even a folder. Falling back to the sample
  // would hide the trouble; this way the read comes out incomplete and gives a reason.
  EXPECT_EQ(location().ReadPath(), users_list());
  EXPECT_FALSE(ReadWordList(location().ReadPath()).complete);
  EXPECT_EQ(location().SavePath(), users_list());
}

TEST_F(WordListLocationTest, AUserWithoutADataFolderHasOnlyTheListBesideTheProgram) {
  WriteWordList(programs_list(), {"sample"});
  testing_support::UnwritableFolder closed(temp_.path(), program());
  const WordListLocation without(program(), std::nullopt, places());
  EXPECT_EQ(without.users_list(), std::nullopt);
  EXPECT_EQ(without.ReadPath(), programs_list());
  // Its save fails there and says so, rather than going nowhere.
  EXPECT_EQ(without.SavePath(), programs_list());
}

// Gives 0 when stat fails, so a missing folder fails the comparison with 0700.
mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(WordListLocationTest, TheFirstSaveMakesThePrivateFoldersItNeedsAndKeepsThem) {
  {
    // The inner scope ends before the checks, so they see what is left after the destructor. Keep
    // comes after the write: had the write thrown, the new folders would go.
    FolderForSaving folder(users_list());
    WriteWordList(users_list(), {"mine"});
    folder.Keep();
  }
  EXPECT_EQ(ReadWordList(users_list()).entries, std::vector<std::string>{"mine"});
  EXPECT_EQ(ModeOf(data()), 0700u);
  EXPECT_EQ(ModeOf(data() / "ZUV"), 0700u);
}

TEST_F(WordListLocationTest, ASaveThatFailsTakesAwayTheFoldersItMadeAndNoOther) {
  // With data() already there, ZUV is the one folder FolderForSaving has to make, and so the one
  // it may remove.
  fs::create_directory(data());
  {
    FolderForSaving folder(users_list());
    EXPECT_TRUE(fs::is_directory(data() / "ZUV"));
    // An entry code page 932 has no bytes for: nothing is written.
    EXPECT_THROW(WriteWordList(users_list(), {"\xF0\x9F\x98\x80"}), WordListError);
  }
  EXPECT_FALSE(fs::exists(data() / "ZUV"));
  EXPECT_TRUE(fs::is_directory(data())) << "a folder that was there stays";
}

TEST_F(WordListLocationTest, AFolderThatCannotBeMadeIsNamedAndLeavesNothingBehind) {
  WriteBytes(data(), "a file in the way");
  try {
    // The constructor itself throws, so no destructor runs for this object. The error names ZUV,
    // the folder that could not be made, not the file that stands in its parent's place.
    FolderForSaving folder(users_list());
    ADD_FAILURE() << "no error";
  } catch (const WordListError& e) {
    EXPECT_NE(std::string(e.what()).find((data() / "ZUV").string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(data()), "a file in the way");
}

}  // namespace
}  // namespace store
