#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness/temp_dir.h"

namespace e2e {

// Debian packages installed with dpkg as on a real machine, under /usr and
// with dpkg's own database, but in this process's own view of the file
// system: while it lives, /usr and /var are overlays on the machine's whose
// changes land in a temp folder, for this process and what it starts. The
// machine's own /usr, /var and packages stay as they were. Needs root (mount
// namespaces and overlays); throws HarnessError otherwise.
class PrivateSystem {
 public:
  PrivateSystem();
  ~PrivateSystem();
  PrivateSystem(const PrivateSystem&) = delete;
  PrivateSystem& operator=(const PrivateSystem&) = delete;

  // dpkg's output; throws HarnessError when dpkg fails.
  std::string dpkg(const std::vector<std::string>& args) const;

 private:
  TempDir dir_{"sorazumi-system"};
  std::vector<std::filesystem::path> mounted_;
};

}  // namespace e2e
