/*
 * Launches a program in a process group of its own, reports a failed launch as an exception in the
 * caller, and later waits for, signals or ends it. The constructor prepares all strings, forks,
 * and learns the outcome of execve through a pipe. After that every query goes through try_reap(),
 * which stores the exit status once; the other methods rely on that stored status to know whether
 * the pid is still theirs.
 */
#include "e2e/harness/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "e2e/harness/harness_error.h"

extern char** environ;

namespace e2e {

std::string ExitStatus::describe() const {
  if (exited) return "exit code " + std::to_string(code);
  return std::string("signal ") + std::to_string(code) + " (" + strsignal(code) + ")";
}

std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Splits at the first equals sign, so a value may contain more of them.
    if (eq) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  return env;
}

Subprocess::Subprocess(const SubprocessOptions& options) {
  if (options.argv.empty()) throw HarnessError("Subprocess: no program given");
  // Everything the child needs is built before fork: only async-signal-safe
  // calls are allowed after it, and the harness has threads.
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : options.env) env_strings.push_back(k + "=" + v);
  // These arrays only point into options.argv and env_strings, which must stay unchanged until the
  // exec.
  std::vector<char*> argv, envp;
  for (const auto& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path_var = options.env.count("PATH") ? options.env.at("PATH") : "/usr/bin:/bin";
  std::vector<std::string> candidates;
  if (options.argv[0].find('/') != std::string::npos) {
    candidates.push_back(options.argv[0]);
  } else {
    std::size_t start = 0;
    // The bound is inclusive so that an empty last entry counts: "/a:" gives "/a/prog" and then
    // "./prog".
    while (start <= path_var.size()) {
      std::size_t end = path_var.find(':', start);
      if (end == std::string::npos) end = path_var.size();
      std::string dir = path_var.substr(start, end - start);
      candidates.push_back((dir.empty() ? "." : dir) + "/" + options.argv[0]);
      start = end + 1;
    }
  }
  const std::string cwd = options.working_dir.string();
  const std::string out = options.output.empty() ? "/dev/null" : options.output.string();

  int error_pipe[2];
  // Close-on-exec makes the pipe tell the outcome: a successful execve closes the child's end and
  // the parent reads end of file, while a failure sends the errno.
  if (pipe2(error_pipe, O_CLOEXEC) != 0) throw HarnessError("pipe2 failed");
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw HarnessError("fork failed");
  if (pid_ == 0) {
    // A test that crashes or is killed leaves no X server behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Covers a parent that died before the prctl took effect, when no death signal would come.
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    // The signal mask survives execve, so signals blocked in the calling thread would stay blocked
    // in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int null_in = open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (null_in >= 0) dup2(null_in, 0);
    // Clears close-on-exec, so these descriptors stay open in the program.
    for (int keep : options.inherit_fds) fcntl(keep, F_SETFD, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
      int err = errno;
      (void)!write(error_pipe[1], &err, sizeof err);
      _exit(127);
    }
    int err = ENOENT;
    for (const auto& c : candidates) {
      execve(c.c_str(), argv.data(), envp.data());
      // A more telling error, such as EACCES, is kept even when later folders simply lack the
      // file.
      if (errno != ENOENT) err = errno;
    }
    (void)!write(error_pipe[1], &err, sizeof err);
    _exit(127);
  }
  setpgid(pid_, pid_);  // also from here, so the group exists before we signal it
  // With this copy open, the read below would never reach end of file.
  close(error_pipe[1]);
  int child_errno = 0;
  ssize_t n;
  do {
    n = read(error_pipe[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  close(error_pipe[0]);
  if (n == static_cast<ssize_t>(sizeof child_errno)) {
    // Reaps the failed child so that it does not stay a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw HarnessError("cannot run " + options.argv[0] + ": " + std::strerror(child_errno));
  }
}

Subprocess::~Subprocess() {
  if (pid_ > 0 && !status_) terminate(std::chrono::milliseconds(1000));
  // Whatever the group left behind (helpers it spawned) goes too.
  if (pid_ > 0) kill(-pid_, SIGKILL);
}

bool Subprocess::try_reap() {
  // A child can be reaped only once, so the stored status answers later calls.
  if (status_) return true;
  int raw = 0;
  pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r != pid_) return false;
  ExitStatus s;
  if (WIFEXITED(raw)) {
    s.exited = true;
    s.code = WEXITSTATUS(raw);
  } else {
    s.code = WTERMSIG(raw);
  }
  status_ = s;
  return true;
}

bool Subprocess::running() { return !try_reap(); }

std::optional<ExitStatus> Subprocess::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!try_reap()) {
    // Checked after trying to reap, so a zero timeout still notices a program that has ended.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

void Subprocess::signal(int sig) {
  // Reaches the program alone, not its group. After reaping, the number may belong to another
  // process, so nothing is sent.
  if (!status_) kill(pid_, sig);
}

// Asks the whole group to end, then kills it once the grace has passed. SIGKILL cannot be caught,
// so the last wait has no limit. A program that already ended just yields its stored status.
ExitStatus Subprocess::terminate(std::chrono::milliseconds grace) {
  if (!status_) {
    kill(-pid_, SIGTERM);
    if (!wait_exit(grace)) {
      kill(-pid_, SIGKILL);
      while (!try_reap()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return *status_;
}

}  // namespace e2e
