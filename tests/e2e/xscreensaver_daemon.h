#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

class XServer;

// Debian's xscreensaver daemon on a test X server with one program of its
// own (`programs:` of a fresh ~/.xscreensaver), no locking, no fades, a long
// idle timeout. It runs no saver for root, so under root it runs as nobody.
class XScreenSaverDaemon {
 public:
  // `program` is the command line of the one saver. Waits until the daemon
  // answers commands.
  XScreenSaverDaemon(const XServer& server, const std::string& program);
  XScreenSaverDaemon(const XScreenSaverDaemon&) = delete;
  XScreenSaverDaemon& operator=(const XScreenSaverDaemon&) = delete;

  // xscreensaver-command with this switch (-activate, -deactivate); throws
  // HarnessError when it fails.
  void command(const std::string& verb);
  // What the daemon printed (it runs with -verbose).
  std::string log() const;
  // The home of the user the daemon and its savers run as.
  const std::filesystem::path& home() const { return home_; }

 private:
  std::vector<std::string> as_user(std::vector<std::string> argv) const;

  TempDir dir_{"sorazumi-xscreensaver"};
  std::filesystem::path home_;
  bool drop_root_ = false;
  std::map<std::string, std::string> env_;
  std::unique_ptr<Subprocess> daemon_;
};

}  // namespace e2e
