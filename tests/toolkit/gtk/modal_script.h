#pragma once
#include <glib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/form.h"

namespace gtk_test {

// What a test does while a modal dialog's loop runs inside a handler: steps
// run one at a time from a timer of the backend, each once its condition
// holds. A step that waits too long, or a dialog still open long after the
// last step, stops it: a GLib timeout of its own (not the backend's timers,
// which the loop may fail to run) hides the dialog, so that the loop ends and
// the test can fail.
class ModalScript {
 public:
  struct Step {
    std::string what;
    std::function<bool()> ready;  // null: at once
    std::function<void()> act;    // null: nothing, only the wait
  };

  ModalScript(toolkit::Backend& backend, toolkit::Form& dialog, std::vector<Step> steps);
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  ~ModalScript();

  bool finished() const { return next_ == steps_.size(); }
  // Empty once every step ran; else the one that never came about.
  std::string failure() const;

 private:
  static gboolean Watchdog(gpointer self);
  void tick();

  toolkit::Backend& backend_;
  toolkit::Form& dialog_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::chrono::steady_clock::time_point since_;
  bool gave_up_ = false;
  toolkit::TimerId timer_;
  guint watchdog_;
};

}  // namespace gtk_test
