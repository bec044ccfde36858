// A fresh folder under the system's temporary folder, removed with everything in it.
#ifndef SORAZUMI_TESTS_STORE_TEMP_FOLDER_H_
#define SORAZUMI_TESTS_STORE_TEMP_FOLDER_H_

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace store_test {

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "sorazumi-store-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    // This overload reports file errors here instead of throwing, which in a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Two copies would own one folder, and the first destroyed would remove it under the other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace store_test

#endif  // SORAZUMI_TESTS_STORE_TEMP_FOLDER_H_
