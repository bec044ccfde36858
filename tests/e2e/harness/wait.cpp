/*
 * Polls a condition with a sleep between tries; past the deadline it asks once more, so a late
 * success still counts.
 */
#include "e2e/harness/wait.h"

#include <thread>

namespace e2e {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace e2e
