/*
 * Walks a dialog through scripted steps from a backend timer, one step a tick at most. A separate
 * GLib timeout hides the dialog when no step has advanced for over five seconds, so a stuck script
 * ends and failure() can name the step.
 */
#include "toolkit/gtk/modal_script.h"

namespace gtk_test {

namespace {
constexpr auto kStepTimeout = std::chrono::seconds(5);
constexpr guint kWatchdogMs = 100;
}  // namespace

ModalScript::ModalScript(toolkit::Backend& backend, toolkit::Form& dialog, std::vector<Step> steps)
    : backend_(backend),
      dialog_(dialog),
      steps_(std::move(steps)),
      since_(std::chrono::steady_clock::now()),
      timer_(backend.register_timer(10, [this] { tick(); })),
      watchdog_(g_timeout_add(kWatchdogMs, &ModalScript::Watchdog, this)) {}

// Both callbacks hold this object's address, so both must stop before it goes.
ModalScript::~ModalScript() {
  backend_.cancel_timer(timer_);
  g_source_remove(watchdog_);
}

std::string ModalScript::failure() const {
  if (gave_up_ && finished()) return "the dialog stayed open after: " + steps_.back().what;
  if (gave_up_) return "gave up waiting for: " + steps_[next_].what;
  if (!finished()) return "never reached: " + steps_[next_].what;
  return {};
}

void ModalScript::tick() {
  if (finished() || gave_up_) return;
  const Step& step = steps_[next_];
  if (step.ready && !step.ready()) return;
  // Moved on before act() runs, so a tick that arrives while act() is still running cannot repeat
  // the step.
  ++next_;
  since_ = std::chrono::steady_clock::now();
  if (step.act) step.act();
}

gboolean ModalScript::Watchdog(gpointer self) {
  auto* s = static_cast<ModalScript*>(self);
  if (!s->gave_up_ && s->dialog_.Visible() &&
      std::chrono::steady_clock::now() - s->since_ > kStepTimeout) {
    s->gave_up_ = true;
    s->dialog_.Hide();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace gtk_test
