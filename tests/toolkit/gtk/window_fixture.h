#pragma once
// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"

namespace gtk_test {

// Built once for a bare X server and once under openbox: the window manager
// changes how geometry, stacking and focus are granted.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = NewBackend();
    observer_ = std::make_unique<e2e::XObserver>(Server().display_name());
    input_ = std::make_unique<e2e::XInput>(observer_->connection());
  }

  std::unique_ptr<toolkit::NativeWindow> make(toolkit::WindowStyle style,
                                              const std::string& title) {
    auto w = backend_->create_window(host_, style);
    w->set_title(title);
    return w;
  }

  Window xid(const toolkit::NativeWindow& w) { return static_cast<Window>(w.handle()); }

  // Waits until the window sits exactly at `want` (client area, root coordinates).
  ::testing::AssertionResult settles_at(const toolkit::NativeWindow& w, const e2e::Rect& want) {
    if (PumpUntil(*backend_, [&] {
          return observer_->viewable(xid(w)) && observer_->geometry(xid(w)) == want;
        }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window 0x" << std::hex << xid(w) << std::dec
                                         << " is at " << observer_->geometry(xid(w)) << "\n"
                                         << observer_->describe();
  }

  int W() const { return Server().width(); }
  int H() const { return Server().height(); }

  RecordingHost host_;
  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<e2e::XInput> input_;
};

}  // namespace gtk_test
