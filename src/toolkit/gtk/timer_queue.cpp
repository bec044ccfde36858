#include "toolkit/gtk/timer_queue.h"

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/timer_grid.h"

namespace toolkit::gtk {

struct TimerQueue::Timer {
  std::function<void()> tick;
  gint64 interval_us = 0;
  gint64 due_us = 0;  // grid point of the tick that is scheduled next
  AttachedSourcePtr source;
  std::uint64_t ticked_in_pump = 0;
};

struct TimerQueue::Source {
  GSource base;
  TimerQueue* queue;
  TimerId id;
};

namespace {
// How long a timer that already ticked in the running pump waits: long enough
// for the pump to find nothing pending and return.
constexpr gint64 kDeferUs = 1000;
}  // namespace

// No prepare or check: the ready time alone wakes the source.
const GSourceFuncs TimerQueue::kSourceFuncs = {nullptr, nullptr, &TimerQueue::Dispatch,
                                               nullptr, nullptr, nullptr};

TimerQueue::~TimerQueue() { cancel_all(); }

TimerId TimerQueue::add(unsigned interval_ms, std::function<void()> tick) {
  const TimerId id = next_id_++;
  auto timer = std::make_shared<Timer>();
  timer->tick = std::move(tick);
  timer->interval_us = static_cast<gint64>(interval_ms) * 1000;
  if (interval_ms > 0) {
    // GLib only reads the table.
    GSource* source = g_source_new(const_cast<GSourceFuncs*>(&kSourceFuncs), sizeof(Source));
    auto* s = reinterpret_cast<Source*>(source);
    s->queue = this;
    s->id = id;
    g_source_set_name(source, "sorazumi timer");
    timer->due_us = g_get_monotonic_time() + timer->interval_us;
    g_source_set_ready_time(source, timer->due_us);
    g_source_attach(source, nullptr);
    timer->source.reset(source);
  }
  timers_.emplace(id, std::move(timer));
  return id;
}

void TimerQueue::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  std::shared_ptr<Timer> timer = std::move(it->second);
  timers_.erase(it);
  timer->source.reset();
}

void TimerQueue::cancel_all() {
  while (!timers_.empty()) cancel(timers_.begin()->first);
}

gboolean TimerQueue::Dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* s = reinterpret_cast<Source*>(source);
  return s->queue->dispatch(s->id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

bool TimerQueue::dispatch(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  // Held for the call: the tick may cancel its own timer.
  std::shared_ptr<Timer> timer = it->second;
  if (pump_ != 0 && timer->ticked_in_pump == pump_) {
    // Already ticked in this pump: wait for it to end, keeping the grid.
    g_source_set_ready_time(timer->source.get(), g_get_monotonic_time() + kDeferUs);
    return true;
  }
  timer->ticked_in_pump = pump_;
  timer->tick();
  if (!timer->source) return false;  // cancelled meanwhile

  const NextTick next = NextTickAfter(timer->due_us, timer->interval_us, g_get_monotonic_time());
  timer->due_us = next.due;
  g_source_set_ready_time(timer->source.get(), next.ready);
  return true;
}

}  // namespace toolkit::gtk
