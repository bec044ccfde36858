// How a save replaces a file: through links only of the user's own, keeping the owner, group
// and mode of what it replaces, and clearing away what killed saves left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "store/file_io.h"
#include "support/temp_dir.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Any non-root ids would do: the ownership tests run as root, so these values show whether a save
// kept the old owner or left the file with its own.
constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;

class FileReplacementTest : public testing::Test {
 protected:
  fs::path at(const std::string& name) const { return temp_.path() / name; }
  // Sorted because a directory iterator promises no order. Links and folders are listed by name
  // and not entered, so comparing the whole list also catches a temporary left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // lchown changes a link itself and not its target, which lets a test give away either one alone.
  // ASSERT_EQ needs a void function, and a failure here leaves only this helper, not the calling
  // test.
  static void Own(const fs::path& p, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(p.c_str(), uid, gid), 0) << p;
  }
  // stat follows links, so for a link this gives the owner and mode of its target.
  static struct stat Stat(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
  }

  testing_support::TempDir temp_;
};

// As root a save replaces another user's file in place: the file stays theirs.
TEST_F(FileReplacementTest, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteBytes(at("list"), "old");
  Own(at("list"), kOtherUser, kOtherGroup);
  ASSERT_EQ(::chmod(at("list").c_str(), 0640), 0);
  // The mode argument, 0600, differs on purpose from the file's 0640. Finding 0640 afterwards
  // shows that an existing file's mode wins over the argument.
  ReplaceFileAtomically(at("list"), "new", 0600);
  EXPECT_EQ(ReadBytes(at("list")), "new");
  const struct stat st = Stat(at("list"));
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  // The mask drops the file type bits but keeps setuid, setgid and sticky, so none of those may
  // appear either.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// "Mine" means owned by the user running the test, which is root here. A save goes through only
// when both flags are true; one foreign owner, of the link or of the target, is enough to refuse
// it.
struct LinkCase {
  const char* name;
  bool link_is_mine;
  bool target_is_mine;
  bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkOwnershipTest : public FileReplacementTest,
                          public testing::WithParamInterface<LinkCase> {};

// The superuser led by a user's link into a system file (a stand-in of /etc/shadow here) must
// write nothing there.
TEST_P(LinkOwnershipTest, ALinkIsFollowedOnlyWhenItAndItsTargetAreTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const LinkCase& c = GetParam();
  WriteBytes(at("shadow"), "root:*:19000::::::\n");
  ASSERT_EQ(::chmod(at("shadow").c_str(), 0640), 0);
  if (!c.target_is_mine) Own(at("shadow"), kOtherUser, 42);
  // The target is a bare name, so it is resolved against the folder holding the link and not the
  // working directory.
  fs::create_symlink("shadow", at("Sorazumi"));
  if (!c.link_is_mine) Own(at("Sorazumi"), kOtherUser, kOtherGroup);
  // Taken after the ownership changes, so the comparison at the end holds for each case, whoever
  // owns the target in it.
  const struct stat before = Stat(at("shadow"));

  if (c.followed) {
    ReplaceFileAtomically(at("Sorazumi"), "0\r\n", 0644);
    EXPECT_EQ(ReadBytes(at("shadow")), "0\r\n");
  } else {
    // A plain EXPECT_THROW could not look at the message, which has to tell the user that the link
    // was refused because of its owner.
    try {
      ReplaceFileAtomically(at("Sorazumi"), "0\r\n", 0644);
      ADD_FAILURE() << "written through another user's link";
    } catch (const std::system_error& e) {
      EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(at("shadow")), "root:*:19000::::::\n");
  }
  // Renaming a new file over the link's own path would leave a regular file here. The link must
  // survive whether the save went through it or was refused.
  EXPECT_TRUE(fs::is_symlink(at("Sorazumi")));
  const struct stat after = Stat(at("shadow"));
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  // No temporary may remain, even after a refusal. Capital letters sort before small ones, so
  // "Sorazumi" comes first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Sorazumi", "shadow"}));
}

INSTANTIATE_TEST_SUITE_P(Owners, LinkOwnershipTest,
                         testing::Values(LinkCase{"BothMine", true, true, true},
                                         LinkCase{"TargetOfAnotherUser", true, false, false},
                                         LinkCase{"LinkOfAnotherUser", false, true, false},
                                         LinkCase{"NeitherMine", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplacementTest, AChainOfLinksIsFollowedToTheEnd) {
  WriteBytes(at("real"), "old");
  fs::create_symlink("real", at("middle"));
  // This link holds the full path from at(), while the one before holds a bare name, so the chain
  // mixes both forms.
  fs::create_symlink(at("middle"), at("Sorazumi"));
  ReplaceFileAtomically(at("Sorazumi"), "new", 0644);
  EXPECT_EQ(ReadBytes(at("real")), "new");
  EXPECT_TRUE(fs::is_symlink(at("Sorazumi")));
  EXPECT_TRUE(fs::is_symlink(at("middle")));
}

// A list on a drive not mounted yet, or a synced folder not there yet.
TEST_F(FileReplacementTest, ADanglingLinkIsWrittenThroughOnlyWhereItsFolderExists) {
  fs::create_directory(at("drive"));
  // The folder exists but the file does not, so there is no old mode to keep and the 0600 passed
  // to the save is what the new file gets.
  fs::create_symlink("drive/list", at("Sorazumi"));
  ReplaceFileAtomically(at("Sorazumi"), "new", 0600);
  EXPECT_TRUE(fs::is_symlink(at("Sorazumi")));
  EXPECT_EQ(ReadBytes(at("drive") / "list"), "new");
  EXPECT_EQ(Stat(at("drive") / "list").st_mode & 07777, 0600u);

  // Here the folder itself is missing. The save must neither create it nor put a regular file in
  // place of the link, and its error names the place the link leads to.
  fs::create_symlink("unmounted/list", at("settings.ini"));
  try {
    ReplaceFileAtomically(at("settings.ini"), "new", 0600);
    ADD_FAILURE() << "a link into a missing folder was replaced";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("unmounted/list"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(at("settings.ini")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Sorazumi", "drive", "settings.ini"}));
}

// Each link leads to the other, so following them never reaches a file. The save must give up with
// an error and leave both links as they are.
TEST_F(FileReplacementTest, ALoopOfLinksIsRefused) {
  fs::create_symlink("b", at("a"));
  fs::create_symlink("a", at("b"));
  EXPECT_THROW(ReplaceFileAtomically(at("a"), "new", 0600), std::system_error);
  EXPECT_TRUE(fs::is_symlink(at("a")));
  EXPECT_TRUE(fs::is_symlink(at("b")));
}

// What a save killed half-way leaves is cleared by the next save of the same file; nothing
// else that looks alike is touched.
TEST_F(FileReplacementTest, TheNextSaveRemovesTheTemporariesOfKilledSaves) {
  WriteBytes(at("Sorazumi"), "old");
  // Only the first two names are cleared: the saved file's name, ".tmp-" and exactly six letters
  // or digits. "short" has five characters, "toolong7" has eight, "a.b-c!" has six but with
  // punctuation, and the "Other" one belongs to another file.
  for (const char* name : {"Sorazumi.tmp-a1B2c3", "Sorazumi.tmp-ZZZZZZ", "Sorazumi.tmp-short",
                           "Sorazumi.tmp-toolong7", "Other.tmp-a1B2c3", "Sorazumi.tmp-a.b-c!"})
    WriteBytes(at(name), std::string(1000, 'x'));
  // "linked" and "folder" both have six letters and fit the pattern, yet stay because they are not
  // regular files. The link's target is read at the end to show that it was not touched through
  // the link.
  fs::create_symlink("Other.tmp-a1B2c3", at("Sorazumi.tmp-linked"));
  fs::create_directory(at("Sorazumi.tmp-folder"));
  ReplaceFileAtomically(at("Sorazumi"), "new", 0644);
  EXPECT_EQ(ReadBytes(at("Sorazumi")), "new");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Other.tmp-a1B2c3", "Sorazumi", "Sorazumi.tmp-a.b-c!",
                                      "Sorazumi.tmp-folder", "Sorazumi.tmp-linked",
                                      "Sorazumi.tmp-short", "Sorazumi.tmp-toolong7"}));
  EXPECT_EQ(ReadBytes(at("Other.tmp-a1B2c3")), std::string(1000, 'x'));
}

TEST_F(FileReplacementTest, TheStateOfAFileChangesWithItsBytesSizeOrTime) {
  // A missing file is a state of its own and not an error.
  const FileState missing = CurrentFileState(at("list"));
  EXPECT_FALSE(missing.exists);
  WriteBytes(at("list"), "abc");
  const FileState first = CurrentFileState(at("list"));
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first.size, 3u);
  EXPECT_EQ(CurrentFileState(at("list")), first);

  // UTIME_OMIT leaves the access time alone. The division drops the nanoseconds:
  // 1,700,000,000,123,456,789 becomes second 1,700,000,000 exactly. The times may therefore differ
  // below a second, so the check compares digests and not whole states.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {first.modified_ns / 1000000000, 0}};
  WriteBytes(at("list"), "abd");  // the same size, other bytes, the same time
  ASSERT_EQ(::utimensat(AT_FDCWD, at("list").c_str(), times, 0), 0);
  const FileState second = CurrentFileState(at("list"));
  EXPECT_NE(second.digest, first.digest);

  // Now only the time moves, by five seconds. The digest stays equal while the states differ, so
  // the comparison of states must include the time.
  const struct timespec later[2] = {{0, UTIME_OMIT}, {first.modified_ns / 1000000000 + 5, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, at("list").c_str(), later, 0), 0);
  const FileState third = CurrentFileState(at("list"));
  EXPECT_EQ(third.digest, second.digest);
  EXPECT_NE(third, second);
}

}  // namespace
}  // namespace store
