/*
 * Builds each message as one line and writes it to standard error with a single call. Log drops
 * unwanted debug lines before any text is built, and falls back to writing the pieces separately
 * when memory runs out.
 */
#include "report/log.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace report {

namespace {

constexpr std::string_view kProgram = "sorazumi";

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::kError:
      return "error";
    case Level::kWarning:
      return "warning";
    case Level::kDebug:
      return "debug";
  }
  // Reached only by a value outside the enumerators, which is then labelled as an error.
  return "error";
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace

std::string LogLine(Level level, std::string_view message) {
  std::string line;
  const std::string_view name = LevelName(level);
  // The 5 covers two ": " separators and the newline, so the appends need no further allocation.
  line.reserve(kProgram.size() + name.size() + message.size() + 5);
  line.append(kProgram).append(": ").append(name).append(": ").append(message).append("\n");
  return line;
}

bool DebugWanted() noexcept {
  const char* value = std::getenv(kDebugVariable);
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void Log(Level level, std::string_view message) noexcept {
  if (level == Level::kDebug && !DebugWanted()) return;
  try {
    Write(LogLine(level, message));
  } catch (const std::bad_alloc&) {
    // No room for the line: its pieces, which need none.
    for (std::string_view piece : {kProgram, std::string_view(": "), LevelName(level),
                                   std::string_view(": "), message, std::string_view("\n")})
      Write(piece);
  }
}

}  // namespace report
