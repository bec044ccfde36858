#pragma once
#include <cstdint>

namespace toolkit::gtk {

// Where a repeating timer goes after the tick of grid point `due` ended at
// `now` (microseconds on one clock): the next grid point, or, when that has
// passed already, one tick at once counted as the last grid point passed, so
// that the tick after it is back on the grid.
struct NextTick {
  std::int64_t due;    // the grid point the next tick stands for
  std::int64_t ready;  // when it runs
  bool operator==(const NextTick&) const = default;
};

inline NextTick NextTickAfter(std::int64_t due, std::int64_t interval, std::int64_t now) {
  const std::int64_t next = due + interval;
  if (next > now) return {next, next};
  return {due + (now - due) / interval * interval, now};
}

}  // namespace toolkit::gtk
