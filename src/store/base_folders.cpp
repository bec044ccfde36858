/*
 * Finds a user's base folder by trying the named variable, then HOME, then the password database,
 * and stops at the first usable one.
 */
#include "store/base_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace store {

std::optional<std::filesystem::path> UserBaseFolder(const char* variable,
                                                    std::string_view under_home) {
  const char* named = std::getenv(variable);
  if (named != nullptr && named[0] == '/') return std::filesystem::path(named);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / under_home;
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry also returns 0, but leaves found null. pw_dir points into buffer, so
  // the path is built while buffer still exists.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return std::filesystem::path(found->pw_dir) / under_home;
  }
  return std::nullopt;
}

}  // namespace store
