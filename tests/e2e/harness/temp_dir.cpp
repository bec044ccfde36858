/*
 * Makes a folder with a unique name under TMPDIR, or /tmp when that is unset or empty, and deletes
 * it with its contents on destruction.
 */
#include "e2e/harness/temp_dir.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "e2e/harness/harness_error.h"

namespace e2e {

TempDir::TempDir(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw HarnessError("mkdtemp failed for " + pattern);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;  // a leftover temp folder must not fail a test
  std::filesystem::remove_all(path_, ignored);
}

bool IsEmptyDir(const std::filesystem::path& dir) {
  return std::filesystem::is_directory(dir) && std::filesystem::is_empty(dir);
}

}  // namespace e2e
