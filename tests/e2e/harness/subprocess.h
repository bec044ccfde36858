#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How a process ended.
struct ExitStatus {
  bool exited = false;  // by exit(); else by a signal
  int code = 0;         // exit code, or the signal number
  bool success() const { return exited && code == 0; }
  std::string describe() const;
};

struct SubprocessOptions {
  std::vector<std::string> argv;  // argv[0] is the executable (searched in PATH)
  std::map<std::string, std::string> env;
  std::filesystem::path working_dir;  // empty: the caller's
  std::filesystem::path output;       // stdout and stderr go here; empty: /dev/null
  std::vector<int> inherit_fds;       // kept open across exec
};

// A child process in its own process group; killed (the whole group) and
// reaped on destruction.
class Subprocess {
 public:
  explicit Subprocess(const SubprocessOptions& options);
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;
  ~Subprocess();

  pid_t pid() const { return pid_; }
  // Whether it has not ended yet (reaps it if it has).
  bool running();
  // The exit status once it ended within the timeout.
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout);
  // SIGTERM to the group, then SIGKILL after the grace period.
  ExitStatus terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
  void signal(int sig);

 private:
  bool try_reap();
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// The environment variables of this process.
std::map<std::string, std::string> CurrentEnvironment();

}  // namespace e2e
