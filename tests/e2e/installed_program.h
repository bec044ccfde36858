#pragma once
#include <filesystem>
#include <string>

#include "e2e/harness/temp_dir.h"

namespace e2e {

// The built program copied alone into a fresh folder, as a user would install
// it: it reads the word list `Sorazumi` of its own folder.
class InstalledProgram {
 public:
  enum class WordList { kSample, kNone };
  explicit InstalledProgram(WordList list = WordList::kSample);

  const std::filesystem::path& executable() const { return executable_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  TempDir dir_{"sorazumi-install"};
  std::filesystem::path executable_;
};

}  // namespace e2e
