// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/window_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gtk_test::PumpUntil;
using gtk_test::RecordingHost;
using toolkit::WindowStyle;

// What X11 leaves to the program: the window's id, its stacking and its focus.
class X11WindowTest : public gtk_test::WindowTest {};

TEST_F(X11WindowTest, TitleIsUtf8AndHandleIsTheXWindow) {
  auto w = make(WindowStyle::FixedDialog, "設定");
  w->set_geometry({10, 10, 100, 100});
  w->set_visible(true);
  ASSERT_NE(w->handle(), 0u);
  std::vector<Window> found;
  // The lambda assigns `found` by reference on every poll, so the last lookup is still there for
  // the comparison after the wait.
  ASSERT_TRUE(PumpUntil(*backend_, [&] {
    found = observer_->find_viewable("設定");
    return !found.empty();
  })) << observer_->describe();
  // Comparing the whole list checks two things at once: exactly one viewable window bears the
  // title, and its id is the one the window reports.
  EXPECT_EQ(found, std::vector<Window>{xid(*w)});
}

TEST_F(X11WindowTest, TopmostBeforeShowingSetsAbove) {
  auto w = make(WindowStyle::Borderless, "above-first");
  w->set_geometry({0, 0, W(), H()});
  w->set_topmost();
  w->set_visible(true);
  EXPECT_TRUE(PumpUntil(*backend_, [&] {
    return observer_->viewable(xid(*w)) && observer_->has_state(xid(*w), "_NET_WM_STATE_ABOVE");
  }));
}

TEST_F(X11WindowTest, TopmostWhileShownSetsAbove) {
  auto w = make(WindowStyle::Borderless, "above-later");
  w->set_geometry({0, 0, W(), H()});
  w->set_visible(true);
  // The window must be viewable before the next call; otherwise this would exercise the same path
  // as asking before showing.
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(xid(*w)); }));
  w->set_topmost();
  EXPECT_TRUE(
      PumpUntil(*backend_, [&] { return observer_->has_state(xid(*w), "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(X11WindowTest, TopmostWindowComesOverAnotherOne) {
  // This window gets its own host because its colour must differ from that of windows built by
  // `make`: pixel 0xFF0000 is read back as {255, 0, 0}.
  RecordingHost top_host;
  top_host.pixel = 0xFF0000;
  auto top = backend_->create_window(top_host, WindowStyle::Borderless);
  top->set_title("top");
  top->set_geometry({0, 0, 200, 200});
  top->set_visible(true);
  ASSERT_TRUE(settles_at(*top, {0, 0, 200, 200}));
  auto other = make(WindowStyle::Borderless, "other");
  other->set_geometry({0, 0, 200, 200});
  other->set_visible(true);  // shown later: it stacks above
  ASSERT_TRUE(settles_at(*other, {0, 0, 200, 200}));
  // The point (100, 100) lies inside both 200 by 200 windows, so its colour tells which of them is
  // in front.
  auto on_screen = [&] { return observer_->screenshot({100, 100, 1, 1}).at(0, 0); };
  // The other window's colour has to be seen first. Without this wait, red left from before it was
  // drawn would satisfy the last check even if `set_topmost` did nothing.
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return on_screen() == e2e::Rgb{51, 102, 204}; }));
  top->set_topmost();
  EXPECT_TRUE(PumpUntil(*backend_, [&] {
    return on_screen() == e2e::Rgb{255, 0, 0};
  })) << observer_->describe();
}

TEST_F(X11WindowTest, GrabFocusTakesTheKeyboard) {
  auto w = make(WindowStyle::Borderless, "focus");
  w->set_geometry({0, 0, W(), H()});
  w->grab_focus();  // before showing: applies once mapped
  w->set_visible(true);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->has_focus(xid(*w)); }));

  auto other = make(WindowStyle::FixedDialog, "other focus");
  other->set_geometry({10, 10, 100, 100});
  other->set_visible(true);
  // Here the request follows showing, and the first window is still alive, so the focus has to
  // move from one window to the other.
  other->grab_focus();
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->has_focus(xid(*other)); }));
}

}  // namespace
