#pragma once
#include <chrono>
#include <functional>

namespace e2e {

// Polls `done` until it holds or the timeout passes; returns its last answer.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(10));

}  // namespace e2e
