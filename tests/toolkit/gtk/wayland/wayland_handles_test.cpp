/*
 * Checks that the owners of file descriptors, memory mappings and Wayland objects release what
 * they hold once, and nothing when they are empty. The tests ask the kernel rather than the owner:
 * they keep the raw descriptor or address, let the owner go at the end of an inner block, and then
 * probe the raw value. Such a probe holds only while nothing else has taken the same number or
 * address in between.
 */
#include "toolkit/gtk/wayland/wayland_handles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace toolkit::gtk::wayland {
namespace {

bool FdOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }
// The && makes sure errno is read only after fcntl has failed; before that it could hold an older
// error.
bool FdClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// msync fails with ENOMEM on memory that is no longer mapped.
bool Mapped(void* data, std::size_t size) { return msync(data, size, MS_ASYNC) == 0; }
bool Unmapped(void* data, std::size_t size) {
  return msync(data, size, MS_ASYNC) == -1 && errno == ENOMEM;
}

// Has no null check of its own, so a Releaser that called it on null would crash the test.
void Bump(int* count) { ++*count; }

int NewMemfd() { return memfd_create("sorazumi-handles-test", MFD_CLOEXEC); }

// A failed mmap goes in unchecked: MappedRegion turns MAP_FAILED into an empty region, which the
// callers' ASSERT_TRUE catches.
MappedRegion NewPage(std::size_t size) {
  return MappedRegion(
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), size);
}

TEST(WaylandHandlesTest, OwnedFdClosesWhatItHoldsWhenItGoesOrIsReset) {
  const int first = NewMemfd();
  ASSERT_GE(first, 0);
  int second = -1;
  {
    OwnedFd fd(first);
    EXPECT_TRUE(fd);
    EXPECT_EQ(fd.get(), first);
    // Opened while the first is still open, so the two numbers differ. The kernel hands out the
    // lowest free number and would otherwise give the first one again.
    second = NewMemfd();
    ASSERT_GE(second, 0);
    fd.reset(second);
    EXPECT_TRUE(FdClosed(first));
    EXPECT_TRUE(FdOpen(second));
  }
  EXPECT_TRUE(FdClosed(second));
}

TEST(WaylandHandlesTest, OwnedFdMovedOrReleasedStaysOpen) {
  const int raw = NewMemfd();
  ASSERT_GE(raw, 0);
  OwnedFd kept;
  {
    OwnedFd fd(raw);
    kept = std::move(fd);
    EXPECT_FALSE(fd);
  }
  EXPECT_TRUE(FdOpen(raw));
  const int released = kept.release();
  EXPECT_EQ(released, raw);
  EXPECT_FALSE(kept);
  // After release() there is nothing left to close, so this reset must leave the descriptor open.
  kept.reset();
  EXPECT_TRUE(FdOpen(raw));
  // No owner holds it any more, so the test closes it itself.
  close(raw);
}

TEST(WaylandHandlesTest, OwnedFdOfAFailedOpenHoldsNothing) {
  const OwnedFd fd(-1);
  EXPECT_FALSE(fd);
}

TEST(WaylandHandlesTest, MappedRegionUnmapsWhenItGoes) {
  // Two pages, so that a region which mapped or kept only the first one would fail the write to
  // the last byte.
  const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) * 2;
  void* data = nullptr;
  {
    MappedRegion region = NewPage(size);
    ASSERT_TRUE(region);
    data = region.data();
    EXPECT_EQ(region.size(), size);
    static_cast<char*>(data)[size - 1] = 1;  // all of it is ours
    EXPECT_TRUE(Mapped(data, size));
  }
  EXPECT_TRUE(Unmapped(data, size));
}

TEST(WaylandHandlesTest, MappedRegionMovedKeepsTheMappingAndAssignedUnmapsTheOld) {
  const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  MappedRegion kept = NewPage(size);
  ASSERT_TRUE(kept);
  void* old = kept.data();
  void* data = nullptr;
  {
    MappedRegion region = NewPage(size);
    ASSERT_TRUE(region);
    data = region.data();
    kept = std::move(region);
    EXPECT_FALSE(region);
  }
  EXPECT_TRUE(Unmapped(old, size));
  EXPECT_EQ(kept.data(), data);
  EXPECT_TRUE(Mapped(data, size));
  kept.reset();
  EXPECT_TRUE(Unmapped(data, size));
}

TEST(WaylandHandlesTest, MappedRegionOfAFailedMapHoldsNothing) {
  // MAP_FAILED is not a null pointer, so a plain null check would take it for memory. The size
  // given is dropped too: 4096 goes in, 0 comes out.
  const MappedRegion region(MAP_FAILED, 4096);
  EXPECT_FALSE(region);
  EXPECT_EQ(region.size(), 0u);
}

TEST(WaylandHandlesTest, ReleaserCallsItsFunctionOnlyOnWhatItHolds) {
  int count = 0;
  Releaser<int, Bump>{}(&count);
  EXPECT_EQ(count, 1);
  Releaser<int, Bump>{}(nullptr);  // would crash if it called
  EXPECT_EQ(count, 1);
}

// Each release function crashes on a null proxy, so these fail if called.
TEST(WaylandHandlesTest, ProxyOwnersCallNothingOnNull) {
  // The deleters are called directly because unique_ptr skips its deleter on null and would hide a
  // missing check.
  WlBufferPtr::deleter_type{}(nullptr);
  WlRegistryPtr::deleter_type{}(nullptr);
  WlEventQueuePtr::deleter_type{}(nullptr);
  WlSurfacePtr::deleter_type{}(nullptr);
  WlDisplayPtr::deleter_type{}(nullptr);
  WlWrapperPtr<wl_display>::deleter_type{}(nullptr);
  FlushedDisplay::deleter_type{}(nullptr);
}

}  // namespace
}  // namespace toolkit::gtk::wayland
