#include "machine_user.h"

#include <unistd.h>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/sanitizer_options.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

void GiveTo(const fs::path& path, uid_t uid) {
  if (::lchown(path.c_str(), uid, uid) != 0)
    throw HarnessError("cannot give " + path.string() + " to uid " + std::to_string(uid));
}

}  // namespace

MachineUser::MachineUser(uid_t uid_under_root) {
  if (::geteuid() != 0) return;
  uid_ = uid_under_root;
  // The environment's whole folder: home, settings and runtime folder.
  const fs::path root = environment_.home().parent_path();
  sanitizer_options_ = SanitizerOptionsFor(*uid_, root);
  GiveTo(root, *uid_);
  for (const auto& e : fs::recursive_directory_iterator(root)) GiveTo(e.path(), *uid_);
}

std::unique_ptr<Program> MachineUser::start(const fs::path& program,
                                            const std::vector<std::string>& args,
                                            const XServer& server) const {
  // No session bus of the caller's, and none started for this user to outlive the test.
  auto env = environment_.variables(
      server, {{"NO_AT_BRIDGE", "1"}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}});
  // The settings where the program would put them by default.
  env.erase("XDG_CONFIG_HOME");
  for (const auto& [name, value] : sanitizer_options_) env[name] = value;
  if (!uid_) return std::make_unique<Program>(program, args, home(), env);
  std::vector<std::string> wrapped{"--reuid=" + std::to_string(*uid_),
                                   "--regid=" + std::to_string(*uid_), "--clear-groups", "--",
                                   program.string()};
  wrapped.insert(wrapped.end(), args.begin(), args.end());
  return std::make_unique<Program>("setpriv", wrapped, home(), env);
}

fs::path MachineUser::word_list() const { return home() / ".local" / "share" / "ZUV" / "Sorazumi"; }

}  // namespace e2e
