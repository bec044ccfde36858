#pragma once
#include <chrono>
#include <functional>

namespace e2e {

// How long a test waits for a state it expects before it fails: long enough
// for a sanitizer build on a machine busy with other work. Only a fault makes
// a test wait this long.
inline constexpr std::chrono::seconds kDeadline{60};

// Polls `done` until it holds or the timeout passes; returns its last answer.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(10));

}  // namespace e2e
