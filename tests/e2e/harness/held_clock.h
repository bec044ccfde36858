#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/harness/temp_dir.h"

namespace e2e {

// The monotonic clock of a program under test, held still by the test: the
// program's timers do not come due while it is held, whatever the machine's
// load, so that a test can look at a moment before them. Started with
// environment(), the program's clock is held from its first reading on until
// release(). Wall-clock time is left alone.
class HeldClock {
 public:
  HeldClock();

  // What the program must be started with (added to its environment).
  std::map<std::string, std::string> environment(
      const std::map<std::string, std::string>& program_env) const;
  // Whether the process has the clock loaded, as its memory map shows.
  static bool InEffect(pid_t pid);

  void release();
  void hold();
  bool held() const;

 private:
  TempDir dir_{"sorazumi-clock"};
  std::filesystem::path control_;
};

}  // namespace e2e
