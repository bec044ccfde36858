#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

// A folder the test's user may not write, for as long as this lives: its mode is 0555. Root
// writes anywhere whatever the mode, so a test run by root acts as nobody meanwhile (effective
// user and group), and first hands `tree`, the test's whole temporary folder, to nobody so that
// it may go on working in the rest of it.
class UnwritableFolder {
 public:
  static constexpr uid_t kNobody = 65534;

  UnwritableFolder(const std::filesystem::path& tree, std::filesystem::path folder)
      : folder_(std::move(folder)), as_nobody_(::geteuid() == 0) {
    if (as_nobody_) {
      Give(tree);
      for (const auto& e : std::filesystem::recursive_directory_iterator(tree)) Give(e.path());
    }
    std::filesystem::permissions(folder_, std::filesystem::perms(0555),
                                 std::filesystem::perm_options::replace);
    if (as_nobody_ && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0))
      throw std::runtime_error("cannot act as nobody");
  }
  ~UnwritableFolder() {
    if (as_nobody_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
    std::error_code ignored;  // the temporary folder goes anyway
    std::filesystem::permissions(folder_, std::filesystem::perms(0755),
                                 std::filesystem::perm_options::replace, ignored);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

 private:
  static void Give(const std::filesystem::path& p) {
    if (::lchown(p.c_str(), kNobody, kNobody) != 0)
      throw std::runtime_error("cannot give " + p.string() + " to nobody");
  }

  std::filesystem::path folder_;
  bool as_nobody_;
};

}  // namespace testing_support
