#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/program.h"
#include "e2e/harness/program_environment.h"

namespace e2e {

class XServer;

// One user of a machine the program is installed on: a home of their own, with the settings
// and the data under it where the program looks by default. Tests run by root run the program
// as `uid_under_root`, for root may write anything, the program's folder of a system install
// included; tests run by anyone else run it as themselves.
class MachineUser {
 public:
  explicit MachineUser(uid_t uid_under_root);

  // The program started as this user on `server`, in their home.
  std::unique_ptr<Program> start(const std::filesystem::path& program,
                                 const std::vector<std::string>& args, const XServer& server) const;

  const std::filesystem::path& home() const { return environment_.home(); }
  // ~/.local/share/ZUV/Sorazumi
  std::filesystem::path word_list() const;

 private:
  ProgramEnvironment environment_;
  std::optional<uid_t> uid_;
  // Their own copies of what the sanitizers read; none when run as the caller.
  std::map<std::string, std::string> sanitizer_options_;
};

}  // namespace e2e
