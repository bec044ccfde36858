// POSIX file helpers shared by the settings store and the word list file: whole-file reads
// and crash-safe replacement. Failures throw std::system_error naming the path; callers turn
// them into their own error types.
#ifndef SORAZUMI_STORE_FILE_IO_H_
#define SORAZUMI_STORE_FILE_IO_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// Owns a file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();

 private:
  int fd_ = -1;
};

// The file's bytes, or nullopt when it does not exist (a missing folder on the way counts
// as missing too). Anything there that is not a regular file is an error, never read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces `path` with `contents` so that a crash leaves either the old or the new file:
// a temporary file in the same folder is written, synced and renamed over, then the folder
// is synced. The temporary file is removed on failure. An existing file keeps its mode;
// a new one gets `new_file_mode`. Through a symbolic link the file it points to is replaced
// and the link kept; anything there that is not a regular file is refused, and so is a file
// the user may not write: one the system refuses, and, for the superuser too, one without any
// write bit (mode 0444).
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           mode_t new_file_mode);

}  // namespace store

#endif  // SORAZUMI_STORE_FILE_IO_H_
