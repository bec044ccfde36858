#pragma once
#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace e2e {

// Live processes (zombies left out) whose executable is this file, whoever
// started them: a host starts savers through a shell of its own.
std::vector<pid_t> ProcessesRunning(const std::filesystem::path& executable);

// Whether the process exists and has not ended; an ended child that nobody
// reaped yet counts as ended.
bool ProcessAlive(pid_t pid);

}  // namespace e2e
