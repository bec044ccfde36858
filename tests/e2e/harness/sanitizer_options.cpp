/*
 * Gathers the sanitizers' option strings from the environment and, for a program run as another
 * user, rewrites them so that a suppressions file they name is one that user can read. The second
 * function starts from the first one's result and passes each value through a helper that goes
 * over its colon-separated options.
 */
#include "e2e/harness/sanitizer_options.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "e2e/harness/harness_error.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuppressions = "suppressions=";

// `options` with the suppressions file it names, if any, copied to `copy`.
std::string WithCopiedSuppressions(const std::string& options, const fs::path& copy, uid_t uid) {
  std::string result;
  std::size_t start = 0;
  // Using <= lets an empty last option through, so the colons survive: "a=1:" gives "a=1" and "",
  // joined again as "a=1:".
  while (start <= options.size()) {
    std::size_t end = options.find(':', start);
    if (end == std::string::npos) end = options.size();
    std::string option = options.substr(start, end - start);
    if (option.starts_with(kSuppressions)) {
      const fs::path original = option.substr(kSuppressions.size());
      fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
      // The copy must be readable by the other user whatever mode the original has.
      fs::permissions(copy, fs::perms(0644), fs::perm_options::replace);
      if (::chown(copy.c_str(), uid, uid) != 0)
        throw HarnessError("cannot give " + copy.string() + " to uid " + std::to_string(uid));
      option = std::string(kSuppressions) + copy.string();
    }
    if (start > 0) result += ':';
    result += option;
    start = end + 1;
  }
  return result;
}

}  // namespace

std::map<std::string, std::string> SanitizerOptions() {
  std::map<std::string, std::string> options;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) options[name] = value;
  return options;
}

std::map<std::string, std::string> SanitizerOptionsFor(uid_t uid, const fs::path& folder) {
  std::map<std::string, std::string> options = SanitizerOptions();
  for (auto& [name, value] : options) {
    // ASAN_OPTIONS gives asan.supp: a name for each variable, so that one's copy does not
    // overwrite another's.
    std::string file = name.substr(0, name.find('_'));
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    value = WithCopiedSuppressions(value, folder / (file + ".supp"), uid);
  }
  return options;
}

}  // namespace e2e
