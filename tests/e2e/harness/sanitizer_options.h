#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// This process's options for the sanitizers (ASAN_OPTIONS, LSAN_OPTIONS,
// UBSAN_OPTIONS), as set, for a program it starts as itself.
std::map<std::string, std::string> SanitizerOptions();

// The same for a program run as `uid`: each suppressions file they name is
// copied into `folder` and given to that user, and the copy named instead,
// for the caller's file may lie where that user may not enter (a checkout
// under a private folder).
std::map<std::string, std::string> SanitizerOptionsFor(uid_t uid,
                                                       const std::filesystem::path& folder);

}  // namespace e2e
