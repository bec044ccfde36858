/*
 * Starts a subprocess with its output sent to a file in a temporary folder, and reads that file
 * back on request.
 */
#include "e2e/harness/program.h"

#include <fstream>
#include <sstream>

namespace e2e {

Program::Program(const std::filesystem::path& executable, const std::vector<std::string>& args,
                 const std::filesystem::path& working_dir,
                 const std::map<std::string, std::string>& env) {
  SubprocessOptions o;
  o.argv.push_back(executable.string());
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.env = env;
  o.working_dir = working_dir;
  o.output = log_dir_.path() / "output.txt";
  // Taken before the launch, so times measured from it include process startup.
  started_ = std::chrono::steady_clock::now();
  process_ = std::make_unique<Subprocess>(o);
}

std::string Program::output() const {
  // Opened afresh on each call, so it works while the program still runs.
  std::ifstream in(log_dir_.path() / "output.txt");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace e2e
