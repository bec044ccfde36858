#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness/subprocess.h"

namespace e2e {

// A helper program spoken to a line at a time: it reads commands on its
// standard input and answers each with a line on its standard output. Its
// error output goes to `log`. It ends with this.
class LineChannel {
 public:
  LineChannel(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::filesystem::path& log);
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;
  ~LineChannel();

  // The next line it writes, without its end; throws HarnessError when it
  // ends or writes none within the timeout.
  std::string read_line(std::chrono::milliseconds timeout);
  // Sends a command and returns its answer.
  std::string ask(const std::string& command, std::chrono::milliseconds timeout);

 private:
  int socket_ = -1;
  std::string buffer_;
  std::unique_ptr<Subprocess> process_;
};

}  // namespace e2e
