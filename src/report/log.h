#pragma once
#include <string>
#include <string_view>

// What the program tells on standard error: one line a message, the
// program's name and the level first.
namespace report {

enum class Level { kError, kWarning, kDebug };

// The environment variable that turns debug lines on: set to anything but
// empty or "0".
inline constexpr const char* kDebugVariable = "SORAZUMI_DEBUG";

// "sorazumi: warning: the message\n".
std::string LogLine(Level level, std::string_view message);

// Whether debug lines are wanted, read afresh each time.
bool DebugWanted() noexcept;

// Writes the line in one piece; a debug line only when it is wanted. Never
// throws: it is what the handlers of failures call.
void Log(Level level, std::string_view message) noexcept;

}  // namespace report
