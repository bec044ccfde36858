#pragma once
#include <glib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "toolkit/backend.h"

namespace toolkit::gtk {

// Repeating timers on the default GLib main context. Each tick is due at
// previous due + interval on the monotonic clock, so handler time does not add
// up as drift. A tick that is late by more than one interval is followed by one
// tick at once, then the timer realigns to its grid (no burst of catch-up ticks).
// GLib never dispatches a source from inside its own dispatch, so a tick that
// pumps events does not see its own timer again. Within one pump each timer
// ticks at most once: a timer slower than its interval is always due, and the
// pump would never return.
class TimerQueue {
 public:
  // While it lives, the events handled belong to one pump.
  class PumpScope {
   public:
    explicit PumpScope(TimerQueue& queue) : queue_(queue), outer_(queue.pump_) {
      queue_.pump_ = ++queue_.last_pump_;
    }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;
    ~PumpScope() { queue_.pump_ = outer_; }

   private:
    TimerQueue& queue_;
    std::uint64_t outer_;
  };

  // While it lives, the events handled belong to no pump, even inside one: a
  // modal window's loop, in which timers go on ticking at their pace.
  class LoopScope {
   public:
    explicit LoopScope(TimerQueue& queue) : queue_(queue), outer_(std::exchange(queue.pump_, 0)) {}
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
    ~LoopScope() { queue_.pump_ = outer_; }

   private:
    TimerQueue& queue_;
    std::uint64_t outer_;
  };

  TimerQueue() = default;
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;
  ~TimerQueue();

  // Interval 0 gives an id that never fires.
  TimerId add(unsigned interval_ms, std::function<void()> tick);
  // Unknown or already cancelled ids are ignored; safe from inside any tick.
  void cancel(TimerId id);
  void cancel_all();

 private:
  struct Timer;
  struct Source;
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);
  static const GSourceFuncs kSourceFuncs;
  bool dispatch(TimerId id);

  std::map<TimerId, std::shared_ptr<Timer>> timers_;
  TimerId next_id_ = 1;
  std::uint64_t pump_ = 0;  // the pump now running; 0 outside any
  std::uint64_t last_pump_ = 0;
};

}  // namespace toolkit::gtk
