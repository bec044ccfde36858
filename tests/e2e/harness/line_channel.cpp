/*
 * Runs a helper program over a socket pair and exchanges lines with it. Commands go out whole, and
 * answers are cut from a buffer that keeps whatever arrived beyond the line asked for. Commands
 * and answers are matched by order alone, so each line the helper writes must be read before the
 * next command is sent.
 */
#include "e2e/harness/line_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "e2e/harness/harness_error.h"

namespace e2e {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

LineChannel::LineChannel(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env,
                         const std::filesystem::path& log) {
  // One socket both ways: a send to a helper that ended fails instead of
  // raising SIGPIPE.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw HarnessError("socketpair failed: " + std::string(strerror(errno)));
  // The child's end becomes its standard input and output; its error output
  // stays the log.
  const std::string fd = std::to_string(ends[1]);
  // With descriptor 7 the shell runs exec "$@" <&7 >&7 7>&-, so the helper replaces the shell and
  // keeps no spare copy. The second "sh" fills $0, which makes "$@" start at the program's name.
  std::vector<std::string> shell{"sh", "-c", "exec \"$@\" <&" + fd + " >&" + fd + " " + fd + ">&-",
                                 "sh"};
  shell.insert(shell.end(), argv.begin(), argv.end());
  try {
    process_ = std::make_unique<Subprocess>(SubprocessOptions{shell, env, {}, log, {ends[1]}});
  } catch (...) {
    ::close(ends[0]);
    ::close(ends[1]);
    // The destructor does not run for a constructor that throws, so both ends are closed here.
    throw;
  }
  ::close(ends[1]);
  // With the parent's copy of the other end closed, the helper's exit shows up as end of file in
  // read_line.
  socket_ = ends[0];
}

LineChannel::~LineChannel() {
  // Closing first gives the helper end of file on its input before its process is dropped.
  if (socket_ >= 0) ::close(socket_);
  process_.reset();
}

std::string LineChannel::read_line(milliseconds timeout) {
  const auto end = steady_clock::now() + timeout;
  for (;;) {
    if (const std::size_t nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    // Recomputed on each pass, so a helper that trickles out bytes without a newline cannot
    // stretch the timeout.
    const auto left = std::chrono::duration_cast<milliseconds>(end - steady_clock::now());
    if (left.count() <= 0) throw HarnessError("the helper gave no answer in time");
    pollfd fd{socket_, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(socket_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw HarnessError("the helper ended");
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string LineChannel::ask(const std::string& command, milliseconds timeout) {
  const std::string line = command + "\n";
  const char* p = line.data();
  std::size_t left = line.size();
  // A stream socket may accept only part of the line, so the rest is sent from where it stopped.
  while (left > 0) {
    const ssize_t n = ::send(socket_, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw HarnessError("the helper took no command: " + std::string(strerror(errno)));
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return read_line(timeout);
}

}  // namespace e2e
