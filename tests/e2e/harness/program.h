#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

// A program under test, started at construction and killed at destruction.
// Its stdout and stderr are kept for failure messages.
class Program {
 public:
  Program(const std::filesystem::path& executable, const std::vector<std::string>& args,
          const std::filesystem::path& working_dir, const std::map<std::string, std::string>& env);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return process_->pid(); }
  std::chrono::steady_clock::time_point started() const { return started_; }
  bool running() { return process_->running(); }
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout) {
    return process_->wait_exit(timeout);
  }
  ExitStatus kill() { return process_->terminate(); }
  void signal(int sig) { process_->signal(sig); }
  // What it printed so far.
  std::string output() const;

 private:
  TempDir log_dir_{"sorazumi-log"};
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<Subprocess> process_;
};

}  // namespace e2e
