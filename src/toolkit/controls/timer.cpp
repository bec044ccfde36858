/*
 * Ties a handler to a backend timer that exists only while the form is loaded and the timer is
 * enabled. Changes to Interval or Enabled go through start and stop, which keep at most one
 * registration in id_.
 */
#include "toolkit/controls/timer.h"

#include "toolkit/runtime.h"

namespace toolkit {

Timer::Timer(Form& owner, std::string name, TimerDesign design, std::function<void()> handler)
    : Control(owner, std::move(name)), design_(design), handler_(std::move(handler)) {}

// The registered callback holds this, so it must be cancelled before the object goes.
Timer::~Timer() { stop(); }

void Timer::form_loaded() {
  if (design_.Enabled) start();
}

long Timer::Interval() const { return touch(), design_.Interval; }

void Timer::Interval(long v) {
  touch();
  if (v < 0 || v > kMaxInterval)
    throw InvalidPropertyValue(Name() + ".Interval: " + std::to_string(v) + " is out of range");
  // Setting the same interval again does not restart the one that is running.
  if (v == design_.Interval) return;
  design_.Interval = v;
  if (design_.Enabled) start();
}

bool Timer::Enabled() const { return touch(), design_.Enabled; }

void Timer::Enabled(bool v) {
  touch();
  if (v == design_.Enabled) return;
  design_.Enabled = v;
  if (v)
    start();
  else
    stop();
}

void Timer::start() {
  // Cancels the old registration first; otherwise its id would be overwritten and it could no
  // longer be cancelled.
  stop();
  if (runtime().ended()) return;
  Runtime& rt = runtime();
  id_ = rt.backend().register_timer(static_cast<unsigned>(design_.Interval),
                                    [this, &rt] { rt.dispatch(handler_); });
}

void Timer::stop() {
  if (id_) runtime().backend().cancel_timer(*id_);
  id_.reset();
}

}  // namespace toolkit
