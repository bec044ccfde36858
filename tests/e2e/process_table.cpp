/*
 * Tells from Linux's /proc which processes run a given executable and whether one is still alive.
 * The search compares each numbered entry's `exe` link with the file's resolved path, then asks
 * the liveness check, which reads the state line and rejects zombies. A process that vanishes in
 * between counts as not running, and a file that cannot be resolved gives an empty list.
 */
#include "process_table.h"

#include <cctype>
#include <fstream>
#include <string>

namespace e2e {

namespace fs = std::filesystem;

bool ProcessAlive(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  return false;  // no such process
}

std::vector<pid_t> ProcessesRunning(const fs::path& executable) {
  std::error_code ec;
  // The kernel's `exe` link holds a resolved path, so a path through a symbolic link would match
  // nothing.
  const fs::path wanted = fs::canonical(executable, ec);
  std::vector<pid_t> found;
  if (ec) return found;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name.front()))) continue;
    std::error_code gone;  // processes come and go while we look
    const fs::path exe = fs::read_symlink(entry.path() / "exe", gone);
    // Also passes over processes whose link this user may not read.
    if (gone || exe != wanted) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (ProcessAlive(pid)) found.push_back(pid);
  }
  return found;
}

}  // namespace e2e
