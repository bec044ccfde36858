// run_reaped COMMAND [ARGUMENT...]
//
// Runs COMMAND and, once it has ended, ends every process it left behind:
// daemons that forked away into sessions of their own (session buses,
// accessibility launchers) included. As a child subreaper this process
// inherits every orphan below it, so when it has no child left, nothing that
// COMMAND started is running any more. Exits as COMMAND did.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t command_pid = 0;

// An interrupt meant for the run goes to the command, which ends its own way;
// what it leaves is ended below all the same.
void Forward(int signal) {
  if (command_pid > 0) kill(command_pid, signal);
}

struct Child {
  pid_t pid;
  char state;
  std::string name;
};

// The children of this process as /proc lists them, zombies too.
std::vector<Child> Children() {
  std::vector<Child> found;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;  // gone meanwhile
    // pid (name) state ppid ...: the name may hold spaces and parentheses.
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = '?';
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == self)
      found.push_back({static_cast<pid_t>(pid), state, stat.substr(open + 1, close - open - 1)});
  }
  closedir(proc);
  return found;
}

// Kills every child until none is left; orphans of the killed come to this
// process in turn. Returns the names of those that were still running.
std::vector<std::string> EndTheRest() {
  std::vector<std::string> ended;
  for (;;) {
    for (const Child& c : Children()) {
      if (c.state != 'Z' && kill(c.pid, SIGKILL) == 0)
        ended.push_back(std::to_string(c.pid) + " " + c.name);
    }
    const pid_t reaped = waitpid(-1, nullptr, 0);
    if (reaped < 0 && errno == ECHILD) return ended;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("run_reaped: PR_SET_CHILD_SUBREAPER");
    return 2;
  }
  struct sigaction forward {};
  forward.sa_handler = Forward;
  sigemptyset(&forward.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &forward, nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("run_reaped: fork");
    return 2;
  }
  if (pid == 0) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &plain, nullptr);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "run_reaped: cannot run %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  command_pid = pid;

  // Orphans that end while the command runs are reaped on the way.
  int status = 0;
  for (;;) {
    int raw = 0;
    const pid_t reaped = waitpid(-1, &raw, 0);
    if (reaped == pid) {
      status = raw;
      break;
    }
    if (reaped < 0 && errno != EINTR) {
      std::perror("run_reaped: waitpid");
      return 2;
    }
  }
  command_pid = 0;

  const std::vector<std::string> ended = EndTheRest();
  if (!ended.empty()) {
    std::string names;
    for (const std::string& e : ended) names += " [" + e + "]";
    std::fprintf(stderr, "run_reaped: ended %zu process(es) %s left running:%s\n", ended.size(),
                 argv[1], names.c_str());
  }

  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Ended by a signal: end the same way, so that the caller sees how.
  const int signal = WTERMSIG(status);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  return 128 + signal;
}
