/*
 * Runs xscreensaver as a child process in a home folder made for it. The constructor writes the
 * preferences, hands the files to nobody when the test runs as root, builds the environment and
 * starts the daemon. It then polls with xscreensaver-command until the daemon replies. Daemon and
 * commands share the same user switch and the same environment, so both find the same home and
 * display.
 */
#include "xscreensaver_daemon.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/sanitizer_options.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/x_server.h"
#include "finished_command.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// One saver, never changed, never locked; the screen goes straight to it.
std::string Preferences(const std::string& program) {
  // The last lines come out as the command, a literal \n, a backslash that continues the line, and
  // an empty line that ends the value.
  return "mode:\t\tone\n"
         "selected:\t0\n"
         "timeout:\t8:00:00\n"
         "cycle:\t\t0\n"
         "lock:\t\tFalse\n"
         "fade:\t\tFalse\n"
         "unfade:\t\tFalse\n"
         "splash:\t\tFalse\n"
         "dpmsEnabled:\tFalse\n"
         "programs:\t\"Sorazumi\" " +
         program + " \\n\\\n\n";
}

// The one number serves as user and group, matching the --reuid and --regid that as_user passes.
void GiveTo(const fs::path& path, uid_t uid) {
  if (chown(path.c_str(), uid, uid) != 0)
    throw HarnessError("cannot give " + path.string() + " to uid " + std::to_string(uid));
}

}  // namespace

XScreenSaverDaemon::XScreenSaverDaemon(const XServer& server, const std::string& program)
    : home_(dir_.path() / "home"), drop_root_(geteuid() == 0) {
  // Others may pass through this folder but not list it; without that, nobody could not reach the
  // home inside a folder root owns.
  fs::permissions(dir_.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::create_directories(home_ / "runtime");
  fs::permissions(home_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  std::ofstream(home_ / ".xscreensaver") << Preferences(program);
  // Ownership changes only once everything is written, and before the daemon starts and needs to
  // use it.
  if (drop_root_)
    for (const fs::path& p : {home_, home_ / "runtime", home_ / ".xscreensaver"})
      GiveTo(p, kNobody);

  // The environment is built from nothing; of the test's own variables these are copied here, and
  // only if set.
  for (const char* name : {"LANG", "LC_ALL", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env_[name] = v;
  // The daemon and the savers it starts run as nobody, who reads their own copies.
  env_.merge(drop_root_ ? SanitizerOptionsFor(kNobody, home_) : SanitizerOptions());
  if (!env_.count("LANG") && !env_.count("LC_ALL")) env_["LANG"] = "C.UTF-8";
  // The system's folders only: the saver's line names it by its full path.
  env_["PATH"] = "/usr/local/bin:/usr/bin:/bin";
  env_["HOME"] = home_.string();
  env_["XDG_RUNTIME_DIR"] = (home_ / "runtime").string();
  env_["DISPLAY"] = server.display_name();
  // No session bus: the savers it starts would each start one of their own.
  env_["NO_AT_BRIDGE"] = "1";

  SubprocessOptions o;
  o.argv = as_user({"xscreensaver", "-no-splash", "-verbose"});
  o.env = env_;
  o.working_dir = home_;
  o.output = dir_.path() / "xscreensaver.log";
  daemon_ = std::make_unique<Subprocess>(o);
  const bool answers = WaitUntil(
      [&] {
        // A daemon that has exited is not asked; a failed command only means another try until the
        // deadline.
        return daemon_->running() &&
               RunCommand(as_user({"xscreensaver-command", "-version"}), env_, kDeadline)
                   .status.success();
      },
      kDeadline, std::chrono::milliseconds(100));
  if (!answers) throw HarnessError("xscreensaver did not start:\n" + log());
}

std::vector<std::string> XScreenSaverDaemon::as_user(std::vector<std::string> argv) const {
  // Without root the command stays as it is. Under root it becomes setpriv with its options, then
  // "--", so that setpriv takes what follows as the command to run.
  if (!drop_root_) return argv;
  std::vector<std::string> wrapped{"setpriv", "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups", "--"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

void XScreenSaverDaemon::command(const std::string& verb) {
  const auto done = RunCommand(as_user({"xscreensaver-command", verb}), env_, kDeadline);
  if (!done.status.success())
    throw HarnessError("xscreensaver-command " + verb + " ended with " + done.status.describe() +
                       ":\n" + done.output + "\n" + log());
}

std::string XScreenSaverDaemon::log() const {
  return testing_support::ReadBytes(dir_.path() / "xscreensaver.log");
}

}  // namespace e2e
