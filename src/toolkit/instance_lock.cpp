/*
 * Marks a session as taken by holding an exclusive flock on a file for as long as the object
 * lives. SessionPath() builds the file name, and its empty result leads the constructor to
 * kUnusable.
 */
#include "toolkit/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace toolkit {

InstanceLock::InstanceLock(const std::filesystem::path& path) {
  if (path.empty()) {
    error_ = "no lock file";
    return;
  }
  // O_CLOEXEC matters because a descriptor inherited by a started program would keep the lock
  // alive after this process ends.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = path.string() + ": " + std::strerror(errno);
    return;
  }
  int r;
  do {
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    state_ = State::kTaken;
    return;
  }
  // errno is read before close(), which may change it.
  if (errno == EWOULDBLOCK) {
    state_ = State::kHeld;
  } else {
    error_ = path.string() + ": " + std::strerror(errno);
  }
  ::close(fd_);
  fd_ = -1;
}

// Closing the descriptor releases the lock; the file itself stays.
InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path InstanceLock::SessionPath(const char* runtime_dir,
                                                const char* wayland_display,
                                                const char* x_display) {
  if (!runtime_dir || !*runtime_dir) return {};
  std::string session = "default";
  if (wayland_display && *wayland_display)
    session = wayland_display;
  else if (x_display && *x_display)
    session = x_display;
  // A display may be named by a path: one file name still.
  for (char& c : session)
    if (c == '/') c = '_';
  return std::filesystem::path(runtime_dir) / ("sorazumi-" + session + ".lock");
}

}  // namespace toolkit
