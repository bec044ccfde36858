// POSIX file helpers shared by the settings store and the word list file: whole-file reads
// and crash-safe replacement. Failures throw std::system_error naming the path; callers turn
// them into their own error types.
#ifndef SORAZUMI_STORE_FILE_IO_H_
#define SORAZUMI_STORE_FILE_IO_H_

#include <sys/types.h>

#include <cstdint>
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

// What a file was when it was read: whether it was there, its size, its modification time and
// a digest of its bytes. Two states are the same file only when all of them agree.
struct FileState {
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::uint64_t digest = 0;
  bool operator==(const FileState&) const = default;
};

// The file's bytes, or nullopt when it does not exist (a missing folder on the way counts
// as missing too). Anything there that is not a regular file is an error, never read. With
// `state`, what the file was when these bytes were read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         FileState* state = nullptr);

// The file as it is now; a file that cannot be read throws.
FileState CurrentFileState(const std::filesystem::path& path);

// Replaces `path` with `contents` so that a crash leaves either the old or the new file:
// a temporary file in the same folder is written, synced and renamed over, then the folder
// is synced. The temporary file is removed on failure. An existing file keeps its owner, group
// and mode; a new one gets `new_file_mode`. Anything there that is not a regular file is
// refused, and so is a file the user may not write: one the system refuses, and, for the
// superuser too, one without any write bit (mode 0444).
//
// A symbolic link is followed only when it and everything it leads to belong to the user the
// program runs as; then the file it points to is replaced and the link kept, and a link to a
// file that is not there yet makes it, when its folder exists. Any other link is refused.
//
// Temporaries of earlier saves of the same file that no save holds any more (a save killed
// half-way) are removed first: every save holds an exclusive lock on its temporary from its
// creation until it is renamed into place, and creates it and looks for stale ones under a
// lock on the folder.
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           mode_t new_file_mode);

}  // namespace store

#endif  // SORAZUMI_STORE_FILE_IO_H_
