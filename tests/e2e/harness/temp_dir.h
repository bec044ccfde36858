#pragma once
#include <filesystem>
#include <string>

namespace e2e {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "sorazumi");
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether the folder holds nothing at all.
bool IsEmptyDir(const std::filesystem::path& dir);

}  // namespace e2e
