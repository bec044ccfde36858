#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "e2e/harness/temp_dir.h"

namespace e2e {

// Runs `cmake --install` of the build the tests belong to into `prefix`;
// `env` is added to this process's environment (DESTDIR). Returns what cmake
// printed; throws HarnessError when the install fails.
std::string InstallBuild(const std::filesystem::path& prefix,
                         const std::map<std::string, std::string>& env = {});

// The build installed into a fresh prefix, as a user would install it. The
// prefix is open to every user, for hosts that run savers as someone else.
class InstalledPrefix {
 public:
  InstalledPrefix();

  const std::filesystem::path& prefix() const { return prefix_; }
  std::filesystem::path program_folder() const { return prefix_ / "lib" / "sorazumi"; }
  std::filesystem::path word_list() const { return program_folder() / "Sorazumi"; }
  std::filesystem::path link() const { return prefix_ / "bin" / "sorazumi"; }
  // The link in the folder xfce4-screensaver and mate-screensaver run savers from.
  std::filesystem::path host_link() const {
    return prefix_ / "libexec" / "xscreensaver" / "sorazumi";
  }
  std::filesystem::path settings_entry() const {
    return prefix_ / "share" / "applications" / "sorazumi.desktop";
  }
  std::filesystem::path screensaver_entry() const {
    return prefix_ / "share" / "applications" / "screensavers" / "sorazumi.desktop";
  }
  // What the first install printed.
  const std::string& first_output() const { return first_output_; }

 private:
  TempDir dir_{"sorazumi-prefix"};
  std::filesystem::path prefix_;
  std::string first_output_;
};

// The folder the tests were built in.
std::filesystem::path TestedBuildDir();

}  // namespace e2e
