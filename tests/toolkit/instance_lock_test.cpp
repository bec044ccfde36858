/*
 * Checks that one start at a time holds the lock for a user's display, from the plain file lock up
 * to the choice of its name and folder. The lock is tested directly on a path first, then the
 * session name derived from the display settings, then the per-user folder, and last `ForSession`,
 * which brings these together. Locks are released by destroying their objects, so the order in
 * which objects go is part of several tests. Folders and sockets are made in temporary
 * directories, and ownership by another user is imitated by asking for a uid one above the current
 * one.
 */
#include "toolkit/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/temp_dir.h"

namespace {

using toolkit::InstanceLock;

TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainOnceItGoes) {
  testing_support::TempDir dir;
  const auto path = dir / "sorazumi-wayland-0.lock";
  // Held through a pointer so that the lock can be released midway with `reset()`, while the
  // folder remains.
  auto first = std::make_unique<InstanceLock>(path);
  EXPECT_EQ(first->state(), InstanceLock::State::kTaken) << first->error();
  {
    // The second attempt comes from the same process, so a lock owned per process, as `fcntl`
    // record locks are, would wrongly be granted here.
    InstanceLock second(path);
    EXPECT_EQ(second.state(), InstanceLock::State::kHeld);
  }
  // Another process sees it held too, as a second start would.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // `_exit` ends the child without running destructors, so its copies of `first` and `dir` do no
  // cleanup that the parent still depends on. The verdict travels in the exit status: 0 for held,
  // 1 for anything else.
  if (child == 0) _exit(InstanceLock(path).state() == InstanceLock::State::kHeld ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  first.reset();
  EXPECT_EQ(InstanceLock(path).state(), InstanceLock::State::kTaken);
}

TEST(InstanceLockTest, AFileThatCannotBeMadeSaysNothingEitherWay) {
  testing_support::TempDir dir;
  // The parent folder is missing, so the lock file cannot be created. This must be told apart from
  // `kHeld`, which would claim that another instance is running.
  const InstanceLock lock(dir / "no-such-folder" / "x.lock");
  EXPECT_EQ(lock.state(), InstanceLock::State::kUnusable);
  EXPECT_NE(lock.error().find("no-such-folder"), std::string::npos) << lock.error();
  EXPECT_EQ(InstanceLock("").state(), InstanceLock::State::kUnusable);
}

// A socket at `path`, as a compositor listens on.
class Socket {
 public:
  explicit Socket(const std::filesystem::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the field keeps the final zero from the initialiser, so
    // the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot bind " + path.string());
  }
  ~Socket() { ::close(fd_); }

 private:
  int fd_;
};

// A null pointer stands for a variable that is not set.
struct NameCase {
  const char* wayland_display;
  const char* x_display;
  const char* name;
};

class SessionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SessionNameTest, NamesTheDisplayHoweverItIsSpelled) {
  const NameCase& c = GetParam();
  // The cases name no socket that exists under the runtime folder, so the result comes from the
  // spelling alone. For X, the screen number and a local host are dropped: "localhost:1.2" gives
  // "x-1", while "far.example:1" keeps its host. In a Wayland path, slashes become underscores.
  EXPECT_EQ(InstanceLock::SessionName("/no/runtime", c.wayland_display, c.x_display), c.name);
}

INSTANTIATE_TEST_SUITE_P(Displays, SessionNameTest,
                         ::testing::Values(
                             // X clients of a Wayland session share its mark.
                             NameCase{"wayland-1", ":0", "wayland-wayland-1"},
                             NameCase{nullptr, ":1", "x-1"}, NameCase{"", ":1", "x-1"},
                             NameCase{nullptr, ":1.0", "x-1"}, NameCase{nullptr, "unix:1", "x-1"},
                             NameCase{nullptr, "localhost:1.2", "x-1"},
                             NameCase{nullptr, "far.example:1", "x-far.example-1"},
                             NameCase{"/tmp/w/wayland-9", nullptr, "wayland-_tmp_w_wayland-9"},
                             NameCase{nullptr, nullptr, "default"}));

TEST(SessionNameTest, AWaylandDisplayIsKnownByItsSocketNotItsName) {
  testing_support::TempDir one, two;
  // Both sockets are bound under the same file name in different folders, so only the socket
  // itself can tell the two displays apart.
  Socket a(one / "wayland-1"), b(two / "wayland-1");
  const std::string in_one = InstanceLock::SessionName(one.path().c_str(), "wayland-1", nullptr);
  // The same name in another runtime folder is another compositor.
  EXPECT_NE(in_one, InstanceLock::SessionName(two.path().c_str(), "wayland-1", nullptr));
  // The same socket named by its path is the same.
  EXPECT_EQ(in_one, InstanceLock::SessionName(nullptr, (one / "wayland-1").c_str(), nullptr));
}

struct FolderCase {
  const char* name;
  // Makes what stands at the folder's place before the look; gives the uid
  // the folder is asked for.
  std::function<uid_t(const std::filesystem::path& base, const std::filesystem::path& folder)>
      prepare;
  // Otherwise a part of the message the refusal must contain.
  const char* error;  // empty: the folder is taken
  mode_t umask = 022;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class UserFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserFolderTest, IsTakenOnlyWhenItIsTheUsersAlone) {
  testing_support::TempDir base;
  const uid_t me = ::geteuid();
  const std::filesystem::path expected = base / ("sorazumi-" + std::to_string(me));
  // The uid returned decides which folder is asked for. It equals `me` in all cases but
  // `AnotherUsers`, where `mine` therefore differs from `expected`.
  const uid_t asked = GetParam().prepare(base.path(), expected);
  const std::filesystem::path mine = base / ("sorazumi-" + std::to_string(asked));
  std::string error;
  // The umask belongs to the whole process, so it is changed for this one call and put back before
  // any check can leave the test. `prepare` has already run under the usual one.
  const mode_t old_umask = ::umask(GetParam().umask);
  const std::filesystem::path folder = InstanceLock::UserFolder(base.path(), asked, error);
  ::umask(old_umask);
  if (*GetParam().error == '\0') {
    EXPECT_EQ(folder, mine) << error;
    struct stat st {};
    // `lstat` does not follow links, so a symbolic link at this place would not pass as a folder.
    ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mode must be exact whatever the umask. Under 0777, a plain `mkdir` with 0700 would leave
    // 0700 & ~0777 = 0, a folder its owner could not enter.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, me);
  } else {
    EXPECT_TRUE(folder.empty()) << folder;
    // A refusal must give both the reason and the path, so that the user can find the folder at
    // fault.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_NE(error.find(mine.string()), std::string::npos) << error;
  }
}

const FolderCase kFolders[] = {
    {"Missing", [](auto&, auto&) { return ::geteuid(); }, ""},
    {"MissingUnderATightUmask", [](auto&, auto&) { return ::geteuid(); }, "", 0777},
    {"AlreadyMade",
     [](auto&, const std::filesystem::path& folder) {
       ::mkdir(folder.c_str(), 0700);
       return ::geteuid();
     },
     ""},
    {"ALinkToTheUsersOwnFolder",
     [](const std::filesystem::path& base, const std::filesystem::path& folder) {
       ::mkdir((base / "elsewhere").c_str(), 0700);
       // The link's target would be accepted on its own, being the user's and closed to others;
       // only the link can be the reason for refusal.
       std::filesystem::create_directory_symlink(base / "elsewhere", folder);
       return ::geteuid();
     },
     "not a folder"},
    {"AFile",
     [](auto&, const std::filesystem::path& folder) {
       std::ofstream(folder.string()) << "x";
       return ::geteuid();
     },
     "not a folder"},
    {"OpenToOthers",
     [](auto&, const std::filesystem::path& folder) {
       ::mkdir(folder.c_str(), 0700);
       ::chmod(folder.c_str(), 0755);
       return ::geteuid();
     },
     "others may enter it"},
    // Made by this process's user, asked for by another: someone else's.
    {"AnotherUsers",
     [](const std::filesystem::path& base, auto&) {
       const uid_t other = ::geteuid() + 1;
       ::mkdir((base / ("sorazumi-" + std::to_string(other))).c_str(), 0700);
       return other;
     },
     "belongs to another user"},
};

INSTANTIATE_TEST_SUITE_P(Places, UserFolderTest, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartEnv {
  const char* runtime_dir;  // "A", "B" for one of two runtime folders, null for none
  const char* x_display;
};

// Two starts on one display, each with its own environment.
struct PairCase {
  const char* name;
  StartEnv first;
  StartEnv second;
  // What the second start finds while the first still holds its lock.
  InstanceLock::State second_state;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class SessionLockTest : public ::testing::TestWithParam<PairCase> {
 protected:
  // Makes a start with no Wayland display. All starts of a test share `base_` and the uid, so they
  // differ only in runtime folder and X display. `dir` lives until the call returns, which keeps
  // the pointer passed to it valid.
  std::unique_ptr<InstanceLock> lock(const StartEnv& e) {
    std::string dir;
    if (e.runtime_dir) dir = (*e.runtime_dir == 'A' ? runtime_a_ : runtime_b_).path().string();
    return InstanceLock::ForSession(e.runtime_dir ? dir.c_str() : nullptr, nullptr, e.x_display,
                                    ::geteuid(), base_.path());
  }

  testing_support::TempDir base_, runtime_a_, runtime_b_;
};

TEST_P(SessionLockTest, OneStartHoldsTheUsersDisplay) {
  const PairCase& c = GetParam();
  auto first = lock(c.first);
  ASSERT_EQ(first->state(), InstanceLock::State::kTaken) << first->error();
  // This lock is a temporary that goes at the end of the statement. In the `AnotherDisplay` case
  // it is taken, and it must be free again for the last check.
  EXPECT_EQ(lock(c.second)->state(), c.second_state);
  first.reset();
  EXPECT_EQ(lock(c.second)->state(), InstanceLock::State::kTaken) << "free once the first ends";
}

// Two starts on one display must collide even when their runtime folders differ or one has none,
// which a lock kept in the runtime folder alone would miss.
INSTANTIATE_TEST_SUITE_P(
    Environments, SessionLockTest,
    ::testing::Values(
        PairCase{"NoRuntimeFolder", {nullptr, ":3"}, {nullptr, ":3"}, InstanceLock::State::kHeld},
        PairCase{"TwoRuntimeFolders", {"A", ":3"}, {"B", ":3"}, InstanceLock::State::kHeld},
        PairCase{
            "OneWithoutARuntimeFolder", {"A", ":3"}, {nullptr, ":3"}, InstanceLock::State::kHeld},
        PairCase{"TheSameRuntimeFolder", {"A", ":3"}, {"A", ":3"}, InstanceLock::State::kHeld},
        PairCase{"TheSameDisplaySpelledOtherwise",
                 {"A", ":3"},
                 {"B", "unix:3.0"},
                 InstanceLock::State::kHeld},
        PairCase{"AnotherDisplay", {"A", ":3"}, {"A", ":4"}, InstanceLock::State::kTaken}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionLockTest, AUsersFolderTakenByAnotherFallsBackToTheRuntimeFolder) {
  testing_support::TempDir base, runtime;
  // Someone else made the folder first: as this process made it, it is not
  // the folder of the user asked for.
  const uid_t user = ::geteuid() + 1;
  ASSERT_EQ(::mkdir((base / ("sorazumi-" + std::to_string(user))).c_str(), 0700), 0);
  auto first = InstanceLock::ForSession(runtime.path().c_str(), nullptr, ":3", user, base.path());
  ASSERT_EQ(first->state(), InstanceLock::State::kTaken) << first->error();
  // The file's place shows that the fallback was used: ":3" becomes "x-3" in its name, and it lies
  // in the runtime folder. `first` stays alive, so the next attempt there finds it held.
  EXPECT_TRUE(std::filesystem::exists(runtime / "sorazumi-x-3.lock"));
  EXPECT_EQ(
      InstanceLock::ForSession(runtime.path().c_str(), nullptr, ":3", user, base.path())->state(),
      InstanceLock::State::kHeld);
  // With nowhere safe at all, nothing to say either way, and why.
  const auto none = InstanceLock::ForSession(nullptr, nullptr, ":3", user, base.path());
  EXPECT_EQ(none->state(), InstanceLock::State::kUnusable);
  EXPECT_NE(none->error().find("belongs to another user"), std::string::npos) << none->error();
}

}  // namespace
