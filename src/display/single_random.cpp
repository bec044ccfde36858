/*
 * Seeds the engine from the system clock's nanoseconds, so runs started at different times draw
 * different sequences.
 */
#include "display/single_random.h"

#include <chrono>

namespace sorazumi {

void SingleRandom::seed_from_clock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  seed(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace sorazumi
