#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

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

}  // namespace

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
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
  return data;
}

void ReplaceFileAtomically(const std::filesystem::path& link_or_file, std::string_view contents,
                           mode_t new_file_mode) {
  // A link stays a link: what it points to is replaced.
  std::filesystem::path path = link_or_file;
  std::error_code ec;
  if (std::filesystem::is_symlink(link_or_file, ec)) {
    std::filesystem::path target = std::filesystem::weakly_canonical(link_or_file, ec);
    if (!ec) path = std::move(target);
  }
  mode_t mode = new_file_mode;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    // A folder, a pipe or a device is never renamed away.
    if (!S_ISREG(old.st_mode)) {
      errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
      ThrowErrno("not a regular file:", link_or_file);
    }
    if (!MayWrite(path, old)) ThrowErrno("cannot replace the read-only file", link_or_file);
    mode = old.st_mode & 07777;
  }

  std::string pattern = path.string() + ".tmp-XXXXXX";
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) ThrowErrno("cannot create a temporary file beside", path);
  TemporaryFile temporary(pattern);

  if (::fchmod(fd.get(), mode) != 0) ThrowErrno("cannot set the mode of", temporary.path());
  WriteAll(fd.get(), contents, temporary.path());
  if (::fsync(fd.get()) != 0) ThrowErrno("cannot sync", temporary.path());
  if (::close(fd.Release()) != 0) ThrowErrno("cannot close", temporary.path());
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) ThrowErrno("cannot replace", path);
  temporary.Keep();

  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || ::fsync(dir.get()) != 0) ThrowErrno("cannot sync the folder", folder);
}

}  // namespace store
