/*
 * Reads whole files and NAME=value lists, and picks the few variables a session passes on from the
 * test's environment.
 */
#include "e2e/harness/session_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::map<std::string, std::string> ReadVariables(const std::filesystem::path& path) {
  std::map<std::string, std::string> vars;
  std::istringstream in(ReadText(path));
  std::string line;
  // A line without '=' is skipped. The first '=' splits, so "A=b=c" sets A to "b=c"; a repeated
  // name keeps its last value.
  while (std::getline(in, line))
    if (const std::size_t eq = line.find('='); eq != std::string::npos)
      vars[line.substr(0, eq)] = line.substr(eq + 1);
  return vars;
}

std::map<std::string, std::string> InheritedVariables() {
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  return env;
}

}  // namespace e2e
