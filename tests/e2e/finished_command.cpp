/*
 * Runs one command to its end with its output sent to a file in a temporary folder, and hands back
 * the exit status together with that file's text.
 */
#include "finished_command.h"

#include "e2e/harness/harness_error.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

FinishedCommand RunCommand(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env,
                           std::chrono::milliseconds timeout) {
  TempDir dir("sorazumi-command");
  SubprocessOptions options;
  options.argv = argv;
  options.env = env;
  options.output = dir.path() / "output";
  Subprocess process(options);
  const auto status = process.wait_exit(timeout);
  // Read before the status is checked, so that the timeout's message can carry what was printed so
  // far.
  std::string output = testing_support::ReadBytes(options.output);
  if (!status)
    throw HarnessError(argv.front() + " still running after " + std::to_string(timeout.count()) +
                       " ms: " + output);
  return {*status, std::move(output)};
}

}  // namespace e2e
