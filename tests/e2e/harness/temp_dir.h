#pragma once
#include <filesystem>

#include "support/temp_dir.h"

namespace e2e {

using testing_support::TempDir;

// Whether the folder holds nothing at all.
inline bool IsEmptyDir(const std::filesystem::path& dir) {
  return std::filesystem::is_directory(dir) && std::filesystem::is_empty(dir);
}

}  // namespace e2e
