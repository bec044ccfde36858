#include "store/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <system_error>

#include "report/log.h"

namespace store {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

void WriteAll(int fd, std::string_view data, const std::filesystem::path& path) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot write", path);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Deletes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// What the system lets the user do (effective ids, access lists, read-only mounts), with one
// rule more: the superuser, whom the system lets write anything, may not replace a file that
// has no write bit at all, so that a file made read-only stays so for everyone. False with
// errno set.
bool MayWrite(const std::filesystem::path& path, const struct stat& st) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if (::geteuid() == 0 && (st.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

constexpr char kTemporaryMark[] = ".tmp-";

[[noreturn]] void Refuse(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Where a save of `path` writes: the path itself, or, through links that belong to this user,
// the file they lead to (which need not exist yet). A link of another user's, or one that
// leads to another user's file, is refused: the superuser must not be led into a system file
// by a link in a user's folder.
std::filesystem::path WriteTarget(const std::filesystem::path& path) {
  const uid_t me = ::geteuid();
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) ThrowErrno("cannot look at", current);
      if (links == 0) return current;
      struct stat folder {};
      std::filesystem::path parent = current.parent_path();
      if (parent.empty()) parent = ".";
      if (::stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        Refuse(ENOENT, "the link " + path.string() + " leads to " + current.string() +
                           ", whose folder is not there; nothing written");
      return current;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (links > 0 && st.st_uid != me)
        Refuse(EPERM, "not following the link " + path.string() + ": " + current.string() +
                          " belongs to another user; nothing written");
      return current;
    }
    if (st.st_uid != me)
      Refuse(EPERM, "not following the link " + current.string() +
                        ": it belongs to another user; nothing written");
    if (links >= 40) Refuse(ELOOP, "too many links on the way to " + path.string());
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(current, ec);
    if (ec) throw std::system_error(ec, "cannot read the link " + current.string());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

// A lock on a folder, held by every save into it from before its temporary is made until that
// is renamed or removed: a temporary found while holding it belongs to no running save. Not
// held where the folder cannot be locked; nothing is then taken for stale.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!fd_.valid()) return;
    int r;
    while ((r = ::flock(fd_.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = r == 0;
  }
  bool held() const { return held_; }

 private:
  UniqueFd fd_;  // closing it releases the lock
  bool held_ = false;
};

bool IsTemporaryName(std::string_view name, std::string_view file) {
  if (!name.starts_with(file)) return false;
  name.remove_prefix(file.size());
  const std::string_view mark = kTemporaryMark;
  if (!name.starts_with(mark)) return false;
  name.remove_prefix(mark.size());
  if (name.size() != 6) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// With the folder's lock held: the temporaries of `file` that saves killed half-way left.
// Only regular files are removed, never what a link there points to.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& file) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryName(name, file)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0)
      report::Log(report::Level::kWarning,
                  "removed " + it->path().string() + ", left by a save that did not finish");
  }
}

}  // namespace

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileState* state) {
  // Not blocking, so that a pipe put in the file's place cannot hang the open.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowErrno("cannot open", path);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowErrno("cannot read", path);
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    ThrowErrno("cannot read", path);
  }
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    ThrowErrno("not a regular file, cannot read", path);
  }
  std::string data;
  // The size is a hint only: the file may grow or shrink while it is read.
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot read", path);
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  if (state) {
    state->exists = true;
    state->size = data.size();
    state->modified_ns =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // No cryptography: a check, within one run, that the bytes are the ones read before.
    state->digest = std::hash<std::string_view>{}(data);
  }
  return data;
}

FileState CurrentFileState(const std::filesystem::path& path) {
  FileState state;
  ReadWholeFile(path, &state);
  return state;
}

void ReplaceFileAtomically(const std::filesystem::path& link_or_file, std::string_view contents,
                           mode_t new_file_mode) {
  const std::filesystem::path path = WriteTarget(link_or_file);
  mode_t mode = new_file_mode;
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing) {
    // A folder, a pipe or a device is never renamed away.
    if (!S_ISREG(old.st_mode)) {
      errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
      ThrowErrno("not a regular file:", link_or_file);
    }
    if (!MayWrite(path, old)) ThrowErrno("cannot replace the read-only file", link_or_file);
    mode = old.st_mode & 07777;
  }

  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const FolderLock lock(folder);
  if (lock.held()) RemoveStaleTemporaries(folder, path.filename().string());

  std::string pattern = path.string() + kTemporaryMark + "XXXXXX";
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) ThrowErrno("cannot create a temporary file beside", path);
  TemporaryFile temporary(pattern);

  if (replacing) {
    struct stat made {};
    if (::fstat(fd.get(), &made) != 0) ThrowErrno("cannot look at", temporary.path());
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
      ThrowErrno("cannot keep the owner and group of", path);
  }
  if (::fchmod(fd.get(), mode) != 0) ThrowErrno("cannot set the mode of", temporary.path());
  WriteAll(fd.get(), contents, temporary.path());
  if (::fsync(fd.get()) != 0) ThrowErrno("cannot sync", temporary.path());
  if (::close(fd.Release()) != 0) ThrowErrno("cannot close", temporary.path());
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) ThrowErrno("cannot replace", path);
  temporary.Keep();

  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || ::fsync(dir.get()) != 0) ThrowErrno("cannot sync the folder", folder);
}

}  // namespace store
