#include "installed_prefix.h"

#include <chrono>
#include <cstdlib>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/wait.h"
#include "finished_command.h"

namespace e2e {

std::filesystem::path TestedBuildDir() {
  // ctest names the build folder; run by hand, the test knows where it was built.
  const char* dir = std::getenv("SORAZUMI_BUILD_DIR");
  return dir && *dir ? dir : SORAZUMI_DEFAULT_BUILD_DIR;
}

std::string InstallBuild(const std::filesystem::path& prefix,
                         const std::map<std::string, std::string>& env) {
  auto all = CurrentEnvironment();
  for (const auto& [k, v] : env) all[k] = v;
  const auto done = RunCommand(
      {SORAZUMI_CMAKE_COMMAND, "--install", TestedBuildDir().string(), "--prefix", prefix.string()},
      all, kDeadline);
  if (!done.status.success())
    throw HarnessError("cmake --install ended with " + done.status.describe() + ":\n" +
                       done.output);
  return done.output;
}

InstalledPrefix::InstalledPrefix() : prefix_(dir_.path() / "prefix") {
  namespace fs = std::filesystem;
  // mkdtemp makes the folder private; savers may run as another user.
  fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  first_output_ = InstallBuild(prefix_);
}

}  // namespace e2e
