/*
 * Holds or releases a program's monotonic clock by creating or removing one control file, which
 * the preloaded library looks for when such a clock is read. The constructor creates the file, so
 * the clock is already held when a program starts with environment().
 */
#include "e2e/harness/held_clock.h"

#include <fstream>

#include "e2e/harness/harness_error.h"

#ifndef SORAZUMI_HELD_CLOCK_LIBRARY
#error "SORAZUMI_HELD_CLOCK_LIBRARY must name the preloaded clock library"
#endif

namespace e2e {

namespace {
constexpr char kLibrary[] = SORAZUMI_HELD_CLOCK_LIBRARY;
}  // namespace

HeldClock::HeldClock() : control_(dir_.path() / "held") {
  if (!std::filesystem::exists(kLibrary))
    throw HarnessError(std::string(kLibrary) + " is not built");
  hold();
}

std::map<std::string, std::string> HeldClock::environment(
    const std::map<std::string, std::string>& program_env) const {
  std::map<std::string, std::string> env;
  env["SORAZUMI_HELD_CLOCK"] = control_.string();
  const auto preload = program_env.find("LD_PRELOAD");
  // Libraries the program already preloads are kept, after this one and a space.
  env["LD_PRELOAD"] =
      std::string(kLibrary) + (preload == program_env.end() ? "" : " " + preload->second);
  // Under AddressSanitizer the clock comes first, before its runtime.
  const auto asan = program_env.find("ASAN_OPTIONS");
  // Added at the end, so "detect_leaks=0" becomes "detect_leaks=0:verify_asan_link_order=0".
  // Without it the sanitizer's runtime stops the program when another library is loaded before it.
  env["ASAN_OPTIONS"] =
      (asan == program_env.end() || asan->second.empty() ? std::string() : asan->second + ":") +
      "verify_asan_link_order=0";
  return env;
}

bool HeldClock::InEffect(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(kLibrary) != std::string::npos) return true;
  return false;
}

void HeldClock::release() { std::filesystem::remove(control_); }

void HeldClock::hold() {
  // Only the file's existence counts, not its text.
  std::ofstream(control_) << "held\n";
  if (!held()) throw HarnessError("cannot hold the clock: " + control_.string());
}

bool HeldClock::held() const { return std::filesystem::exists(control_); }

}  // namespace e2e
