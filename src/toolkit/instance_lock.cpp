/*
 * Finds out whether the program already runs in this session, by an flock on a file named after
 * the display. ForSession builds the name, tries the user's own folder, then the runtime folder,
 * and otherwise returns a lock that carries the reasons for failure. A lock that was taken lasts
 * as long as its object keeps the descriptor open, so the object must live as long as the claim.
 * The kernel drops the lock when the process ends, so a file left behind blocks no later start.
 */
#include "toolkit/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace toolkit {

namespace {

// A display may be named by a path: one file name still.
std::string FileNamePart(std::string text) {
  for (char& c : text)
    if (c == '/') c = '_';
  return text;
}

std::string XDisplayName(const std::string& display) {
  const auto colon = display.rfind(':');
  if (colon == std::string::npos) return "x-" + FileNamePart(display);
  // ":0.1" gives "x-0" and "host:10.0" gives "x-host-10". Without a dot, the length runs past the
  // end and substr takes the rest.
  const std::string host = display.substr(0, colon);
  // The screen after the dot is one of the same server's.
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  // These spellings share one name, so that starts under ":0" and "unix:0" meet at the same lock.
  if (host.empty() || host == "unix" || host == "localhost") return "x-" + FileNamePart(number);
  return "x-" + FileNamePart(host) + "-" + FileNamePart(number);
}

std::string WaylandDisplayName(const char* runtime_dir, const std::string& display) {
  // A relative name is a socket in the runtime folder: the same name in two
  // runtime folders is two compositors.
  std::string socket = display;
  // Calling front() needs a display that is not empty, which SessionName has checked.
  if (display.front() != '/' && runtime_dir && *runtime_dir)
    socket = std::string(runtime_dir) + "/" + display;
  struct stat st {};
  // Device and inode identify the socket, so different paths to it give one name. A path that is
  // still relative is not looked up, as it would depend on the working directory.
  if (socket.front() == '/' && ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    char id[64];
    std::snprintf(id, sizeof id, "wayland-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return id;
  }
  return "wayland-" + FileNamePart(display);
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& path) {
  if (path.empty()) {
    error_ = "no lock file";
    return;
  }
  // An existing file is no obstacle, since the lock counts and not the file. O_CLOEXEC keeps
  // programs started from this one from holding the lock on, and O_NOFOLLOW refuses a symbolic
  // link in the file's place.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = path.string() + ": " + std::strerror(errno);
    return;
  }
  int r;
  do {
    // Does not wait: EWOULDBLOCK says at once that another holder has the lock.
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    state_ = State::kTaken;
    return;
  }
  if (errno == EWOULDBLOCK) {
    state_ = State::kHeld;
  } else {
    error_ = path.string() + ": " + std::strerror(errno);
  }
  ::close(fd_);
  // Keeps the destructor from closing the number again, which may belong to another file by then.
  fd_ = -1;
}

// Closing gives up the lock but leaves the file. Were it removed, one process could lock a new
// file while another still held the old one.
InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLock::SessionName(const char* runtime_dir, const char* wayland_display,
                                      const char* x_display) {
  // Wayland goes first, since a Wayland session often sets an X display as well. Empty values
  // count as unset.
  if (wayland_display && *wayland_display) return WaylandDisplayName(runtime_dir, wayland_display);
  if (x_display && *x_display) return XDisplayName(x_display);
  return "default";
}

std::filesystem::path InstanceLock::UserFolder(const std::filesystem::path& base, uid_t uid,
                                               std::string& error) {
  const std::filesystem::path folder = base / ("sorazumi-" + std::to_string(uid));
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // Whatever the umask took away: the owner alone, and the owner wholly.
    if (::chmod(folder.c_str(), 0700) != 0) {
      error = folder.string() + ": " + std::strerror(errno);
      return {};
    }
  } else if (errno != EEXIST) {
    error = folder.string() + ": " + std::strerror(errno);
    return {};
  }
  // In a folder anyone may write (/tmp), anyone may have made it first.
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a folder fails the test for a folder
  // below.
  if (::lstat(folder.c_str(), &st) != 0) {
    error = folder.string() + ": " + std::strerror(errno);
    return {};
  }
  if (!S_ISDIR(st.st_mode)) {
    error = folder.string() + ": not a folder";
  } else if (st.st_uid != uid) {
    error = folder.string() + ": belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    // Any permission bit for group or others is refused: 0755 leaves 055 under the mask, 0700
    // leaves 0.
    error = folder.string() + ": others may enter it";
  } else {
    return folder;
  }
  return {};
}

std::unique_ptr<InstanceLock> InstanceLock::ForSession(const char* runtime_dir,
                                                       const char* wayland_display,
                                                       const char* x_display, uid_t uid,
                                                       const std::filesystem::path& base) {
  const std::string name = SessionName(runtime_dir, wayland_display, x_display);
  std::string error;
  const std::filesystem::path folder = UserFolder(base, uid, error);
  if (!folder.empty()) {
    auto lock = std::make_unique<InstanceLock>(folder / (name + ".lock"));
    // A lock held elsewhere is an answer too and is returned. Going on to the runtime folder would
    // let a second start take a different file and count as the first.
    if (lock->state() != State::kUnusable) return lock;
    error = lock->error();
  }
  if (runtime_dir && *runtime_dir) {
    auto lock = std::make_unique<InstanceLock>(std::filesystem::path(runtime_dir) /
                                               ("sorazumi-" + name + ".lock"));
    if (lock->state() != State::kUnusable) return lock;
    error += "; " + lock->error();
  }
  auto none = std::make_unique<InstanceLock>(std::filesystem::path());
  // Replaces the message for the empty path with the reasons gathered above.
  none->error_ = error;
  return none;
}

}  // namespace toolkit
