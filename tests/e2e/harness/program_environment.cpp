#include "e2e/harness/program_environment.h"

#include <cstdlib>

#include "e2e/harness/x_server.h"

namespace e2e {

ProgramEnvironment::ProgramEnvironment()
    : home_(dir_.path() / "home"),
      config_home_(dir_.path() / "config"),
      runtime_dir_(dir_.path() / "runtime") {
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(config_home_);
  std::filesystem::create_directories(runtime_dir_);
  std::filesystem::permissions(runtime_dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

std::map<std::string, std::string> ProgramEnvironment::variables(
    const XServer& server, const std::map<std::string, std::string>& extra) const {
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "LC_CTYPE", "TMPDIR", "ASAN_OPTIONS",
                           "LSAN_OPTIONS", "UBSAN_OPTIONS", "SORAZUMI_TEST_RUN"}) {
    if (const char* v = std::getenv(name)) env[name] = v;
  }
  if (!env.count("LANG") && !env.count("LC_ALL")) env["LANG"] = "C.UTF-8";
  env["DISPLAY"] = server.display_name();
  env["HOME"] = home_.string();
  env["XDG_CONFIG_HOME"] = config_home_.string();
  env["XDG_RUNTIME_DIR"] = runtime_dir_.string();
  // GTK's own input method, whichever others the machine has installed (the
  // IBus module keeps a folder in the settings home, and typing goes
  // through its daemon when one runs).
  env["GTK_IM_MODULE"] = "gtk-im-context-simple";
  // Without a bus of the test's, GTK's accessibility bridge would start a
  // session bus of its own (dbus-launch) and an accessibility bus on it.
  if (!extra.count("DBUS_SESSION_BUS_ADDRESS")) env["NO_AT_BRIDGE"] = "1";
  for (const auto& [k, v] : extra) env[k] = v;
  return env;
}

}  // namespace e2e
