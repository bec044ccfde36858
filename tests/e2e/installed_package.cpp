/*
 * Gives the calling thread its own writable view of /usr and /var and runs dpkg inside it. The
 * constructor detaches the mount namespace, stops mounts from spreading, and only then lays the
 * overlays, noting each one for the destructor. Commands run through dpkg() inherit that view, so
 * what they change lands in the temp folder. A step that fails throws HarnessError with the
 * reason.
 */
#include "installed_package.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/wait.h"
#include "finished_command.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

void Check(int result, const std::string& what) {
  if (result != 0) throw HarnessError(what + ": " + std::strerror(errno));
}

}  // namespace

PrivateSystem::PrivateSystem() {
  if (::geteuid() != 0) throw HarnessError("a private /usr needs root");
  // Only this thread's view changes; the processes it starts inherit it.
  Check(::unshare(CLONE_NEWNS), "cannot make a mount namespace");
  // A new namespace can still share mount events with the old one. Without this recursive private
  // mark, the overlays could appear on the machine itself.
  Check(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr),
        "cannot keep mounts from the machine's namespace");
  for (const fs::path lower : {"/usr", "/var"}) {
    const fs::path upper = dir_.path() / lower.filename() / "upper";
    // overlayfs needs its work folder on the same file system as the upper one, hence two
    // siblings.
    const fs::path work = dir_.path() / lower.filename() / "work";
    fs::create_directories(upper);
    fs::create_directories(work);
    const std::string options =
        "lowerdir=" + lower.string() + ",upperdir=" + upper.string() + ",workdir=" + work.string();
    Check(::mount("overlay", lower.c_str(), "overlay", 0, options.c_str()),
          "cannot lay an overlay on " + lower.string());
    mounted_.push_back(lower);
  }
}

PrivateSystem::~PrivateSystem() {
  // Runs before dir_ is destroyed, so the overlays are detached before their folders go.
  // MNT_DETACH works even while files there are open.
  for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
}

std::string PrivateSystem::dpkg(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"dpkg"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto env = CurrentEnvironment();
  env["DEBIAN_FRONTEND"] = "noninteractive";
  const auto done = RunCommand(argv, env, std::chrono::seconds(300));
  if (!done.status.success())
    throw HarnessError("dpkg ended with " + done.status.describe() + ":\n" + done.output);
  return done.output;
}

}  // namespace e2e
