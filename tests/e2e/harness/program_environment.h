#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "e2e/harness/temp_dir.h"

namespace e2e {

class XServer;

// Empty folders a program under test takes as its home and settings, and the
// environment that points it there and at a test X server. Nothing of the
// caller's desktop (DISPLAY, session bus, settings) leaks in.
class ProgramEnvironment {
 public:
  ProgramEnvironment();

  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& config_home() const { return config_home_; }

  // DISPLAY, HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, PATH, the locale, the
  // sanitizers' options and the test run's mark; `extra` is added last (e.g.
  // DBUS_SESSION_BUS_ADDRESS). GTK types through its own input method;
  // without a session bus in `extra`, its accessibility bridge is off.
  std::map<std::string, std::string> variables(
      const XServer& server, const std::map<std::string, std::string>& extra = {}) const;

 private:
  TempDir dir_{"sorazumi-env"};
  std::filesystem::path home_;
  std::filesystem::path config_home_;
  std::filesystem::path runtime_dir_;
};

}  // namespace e2e
