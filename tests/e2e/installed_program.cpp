#include "installed_program.h"

#include <cstdlib>

#include "e2e/harness/harness_error.h"

namespace e2e {

namespace {
// ctest names the build folder; run by hand, the test knows where it was built.
std::filesystem::path BuildDir() {
  const char* dir = std::getenv("SORAZUMI_BUILD_DIR");
  return dir && *dir ? dir : SORAZUMI_DEFAULT_BUILD_DIR;
}
}  // namespace

InstalledProgram::InstalledProgram(WordList list) {
  const auto build = BuildDir();
  const auto built = build / "sorazumi";
  if (!std::filesystem::exists(built)) throw HarnessError(built.string() + " is not built");
  executable_ = dir_.path() / "sorazumi";
  std::filesystem::copy_file(built, executable_);
  if (list == WordList::kSample) {
    const auto sample = build / "Sorazumi";
    if (!std::filesystem::exists(sample)) throw HarnessError(sample.string() + " is not built");
    std::filesystem::copy_file(sample, dir_.path() / "Sorazumi");
  }
}

}  // namespace e2e
