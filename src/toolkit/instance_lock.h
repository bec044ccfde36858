#pragma once
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace toolkit {

// A lock on a file, held by this process until it ends or the lock goes: the
// mark that one start of the program runs for a user on a display, whatever
// windowing system it draws on (a native Wayland surface has no title to look
// up), taken at once by one of two starts made together.
class InstanceLock {
 public:
  enum class State {
    kTaken,     // this process holds it now
    kHeld,      // another process holds it
    kUnusable,  // the file cannot be made or locked: nothing to say either way
  };

  // Tries once, without waiting. The file is never a link followed.
  explicit InstanceLock(const std::filesystem::path& path);
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  State state() const { return state_; }
  // Why it is unusable, for a message; empty otherwise.
  const std::string& error() const { return error_; }

  // The lock of a user's session on a display: in the folder of the user's
  // locks under `base`, whatever runtime folder each start was given, so that
  // starts with different ones or none still meet; where that folder is not
  // safely the user's, in the runtime folder, where there is one.
  static std::unique_ptr<InstanceLock> ForSession(const char* runtime_dir,
                                                  const char* wayland_display,
                                                  const char* x_display, uid_t uid,
                                                  const std::filesystem::path& base = "/tmp");

  // The lock file's name for a session's display: the Wayland one where there
  // is one (its X clients share it), known by its socket; otherwise the X
  // display, the same however it is spelled (":0", ":0.0", "unix:0").
  static std::string SessionName(const char* runtime_dir, const char* wayland_display,
                                 const char* x_display);

  // The folder of `uid`'s locks under `base`, made if missing. Empty, with the
  // reason in `error`, unless it is a folder (not a link) of `uid`'s that no
  // one else may enter.
  static std::filesystem::path UserFolder(const std::filesystem::path& base, uid_t uid,
                                          std::string& error);

 private:
  int fd_ = -1;
  State state_ = State::kUnusable;
  std::string error_;
};

}  // namespace toolkit
