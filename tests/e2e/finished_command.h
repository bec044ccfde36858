#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness/subprocess.h"

namespace e2e {

struct FinishedCommand {
  ExitStatus status;
  std::string output;  // stdout and stderr together
};

// Runs a command to its end and keeps what it printed. Throws HarnessError when
// it is still running after the timeout (it is killed then).
FinishedCommand RunCommand(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env,
                           std::chrono::milliseconds timeout);

}  // namespace e2e
