#pragma once
#include <filesystem>
#include <string>

namespace toolkit {

// A lock on a file, held by this process until it ends or the lock goes: the
// mark that one start of the program runs in a session, whatever windowing
// system it draws on (a native Wayland surface has no title to look up).
class InstanceLock {
 public:
  enum class State {
    kTaken,     // this process holds it now
    kHeld,      // another process holds it
    kUnusable,  // the file cannot be made or locked: nothing to say either way
  };

  // Tries once, without waiting.
  explicit InstanceLock(const std::filesystem::path& path);
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  State state() const { return state_; }
  // Why it is unusable, for a message; empty otherwise.
  const std::string& error() const { return error_; }

  // The lock file of a desktop session: in the user's runtime folder, named
  // after the session's display (the Wayland one where there is one, which
  // its X clients share). Empty when there is no runtime folder.
  static std::filesystem::path SessionPath(const char* runtime_dir, const char* wayland_display,
                                           const char* x_display);

 private:
  int fd_ = -1;
  State state_ = State::kUnusable;
  std::string error_;
};

}  // namespace toolkit
