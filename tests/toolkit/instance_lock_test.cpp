/*
 * Checks that a lock on a file path admits one holder at a time, both inside one process and
 * across a fork, and that the path is free again once the holder is destroyed. The constructor
 * tries to take the lock, and the tests read the outcome from state(), with error() naming the
 * path when the file cannot be made. A second group needs no lock at all: it passes a runtime
 * folder and two display names to SessionPath and compares the path that comes back.
 */
#include "toolkit/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "support/temp_dir.h"

namespace {

using toolkit::InstanceLock;

TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainOnceItGoes) {
  testing_support::TempDir dir;
  const auto path = dir / "sorazumi-wayland-0.lock";
  auto first = std::make_unique<InstanceLock>(path);
  EXPECT_EQ(first->state(), InstanceLock::State::kTaken) << first->error();
  {
    InstanceLock second(path);
    EXPECT_EQ(second.state(), InstanceLock::State::kHeld);
  }
  // Another process sees it held too, as a second start would.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code alone. _exit skips static destructors and exit
  // handlers, which belong to the parent's test run.
  if (child == 0) _exit(InstanceLock(path).state() == InstanceLock::State::kHeld ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  first.reset();
  EXPECT_EQ(InstanceLock(path).state(), InstanceLock::State::kTaken);
}

TEST(InstanceLockTest, AFileThatCannotBeMadeSaysNothingEitherWay) {
  testing_support::TempDir dir;
  const InstanceLock lock(dir / "no-such-folder" / "x.lock");
  EXPECT_EQ(lock.state(), InstanceLock::State::kUnusable);
  EXPECT_NE(lock.error().find("no-such-folder"), std::string::npos) << lock.error();
  EXPECT_EQ(InstanceLock("").state(), InstanceLock::State::kUnusable);
}

struct PathCase {
  const char* runtime_dir;
  const char* wayland_display;
  const char* x_display;
  const char* path;
};

class SessionPathTest : public ::testing::TestWithParam<PathCase> {};

// The last two rows have no runtime folder, null or empty, and expect an empty path.
TEST_P(SessionPathTest, NamesTheSessionsDisplay) {
  const PathCase& c = GetParam();
  EXPECT_EQ(InstanceLock::SessionPath(c.runtime_dir, c.wayland_display, c.x_display).string(),
            c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionPathTest,
    ::testing::Values(
        // X clients of a Wayland session share its mark.
        PathCase{"/run/user/1000", "wayland-1", ":0", "/run/user/1000/sorazumi-wayland-1.lock"},
        PathCase{"/run/user/1000", nullptr, ":1", "/run/user/1000/sorazumi-:1.lock"},
        PathCase{"/run/user/1000", "", ":1", "/run/user/1000/sorazumi-:1.lock"},
        PathCase{"/run/user/1000", "/tmp/w/wayland-9", nullptr,
                 "/run/user/1000/sorazumi-_tmp_w_wayland-9.lock"},
        PathCase{"/run/user/1000", nullptr, nullptr, "/run/user/1000/sorazumi-default.lock"},
        PathCase{nullptr, "wayland-1", ":0", ""}, PathCase{"", "wayland-1", ":0", ""}));

}  // namespace
