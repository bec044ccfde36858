#pragma once
#include <functional>
#include <optional>
#include <string>

#include "toolkit/backend.h"
#include "toolkit/control.h"
#include "toolkit/property_error.h"

namespace toolkit {

struct TimerDesign {
  long Interval = 0;
  bool Enabled = true;
};

// Runs its handler every Interval milliseconds while enabled. Enabling starts a
// new interval; an interval of 0 never fires.
class Timer : public Control {
 public:
  static constexpr long kMaxInterval = 0x7FFFFFFF;

  Timer(Form& owner, std::string name, TimerDesign design, std::function<void()> handler);
  ~Timer() override;

  long Interval() const;
  // Refuses a negative interval or one beyond kMaxInterval.
  void Interval(long v);
  bool Enabled() const;
  void Enabled(bool v);

 protected:
  void form_loaded() override;

 private:
  void start();
  void stop();

  TimerDesign design_;
  std::function<void()> handler_;
  std::optional<TimerId> id_;
};

}  // namespace toolkit
