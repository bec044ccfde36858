// Before any X header: X.h defines ShiftMask and None as macros.
#include <gtest/gtest.h>

#include "toolkit/gtk/gtk_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_monitors.h"
#include "e2e/harness/x_observer.h"
#include "toolkit/graphics/cursor.h"

namespace {

using e2e::Rect;
using gtk_test::NewBackend;
using gtk_test::PumpFor;
using gtk_test::PumpUntil;
using gtk_test::RecordingHost;
using gtk_test::Server;
using toolkit::PixelRect;
using toolkit::WindowStyle;

// Records the input that comes from the covers apart from the window's own.
class CoverHost : public RecordingHost {
 public:
  void window_key_down(int key_code, int) override { cover_keys.push_back(key_code); }
  void window_mouse_move(int buttons, int, double x, double y) override {
    cover_moves.push_back({buttons, x, y});
  }
  struct Move {
    int buttons;
    double x, y;
  };
  std::vector<int> cover_keys;
  std::vector<Move> cover_moves;
};

// The root child that holds `w` (its frame under a window manager).
Window TopLevelOf(Display* d, Window w) {
  for (;;) {
    Window root = None, parent = None, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return None;
    if (children) XFree(children);
    if (parent == root || parent == None) return w;
    w = parent;
  }
}

// The root's viewable children, bottom to top.
std::vector<Window> Stacking(Display* d) {
  Window root = None, parent = None, *children = nullptr;
  unsigned n = 0;
  std::vector<Window> out;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
      out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

// The topmost viewable root child under the point.
Window TopmostAt(Display* d, int x, int y) {
  const std::vector<Window> stack = Stacking(d);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, *it, &a) && x >= a.x && y >= a.y && x < a.x + a.width &&
        y < a.y + a.height)
      return *it;
  }
  return None;
}

bool AllBlack(const e2e::RgbImage& shot) {
  return std::all_of(shot.pixels.begin(), shot.pixels.end(),
                     [](const e2e::Rgb& p) { return p == e2e::Rgb{}; });
}

// Two monitors side by side on the test server, the primary on the right.
class MonitorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    monitors_ = std::make_unique<e2e::XMonitors>(Server().display_name());
    // The monitor that holds the screen's output is never removed: the
    // whole-screen monitor RandR makes of it would come back.
    monitors_->add("L", kLeft, false, outputs_on_left_);
    monitors_->add("R", kRight, true, !outputs_on_left_);
    backend_ = NewBackend();
    observer_ = std::make_unique<e2e::XObserver>(Server().display_name());
    input_ = std::make_unique<e2e::XInput>(observer_->connection());
  }

  Display* x() { return observer_->display(); }
  Window xid(const toolkit::NativeWindow& w) { return static_cast<Window>(w.handle()); }

  // The full-screen display as the start-up shows it; or first shown as it
  // is, then made topmost, hidden and shown again.
  std::unique_ptr<toolkit::NativeWindow> show_display(bool topmost_at_once = true) {
    auto w = backend_->create_window(host_, WindowStyle::Borderless);
    w->set_title("display");
    const toolkit::ScreenMetrics screen = backend_->screen();
    w->set_geometry({0, 0, screen.width_px, screen.height_px});
    w->set_cursor(&invisible_);
    w->set_visible(true);
    if (!topmost_at_once) {
      EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(xid(*w)); }));
      w->set_topmost();
      // Shown again at once: a window manager may not have let go of it yet.
      w->set_visible(false);
      backend_->pump();
      w->set_visible(true);
    }
    w->set_topmost();
    return w;
  }

  // Waits until a window other than the display's own is topmost over all of
  // `area`, black, with the invisible cursor; returns it.
  Window wait_for_cover(const toolkit::NativeWindow& display, const Rect& area) {
    Window cover = None;
    const bool covered = PumpUntil(*backend_, [&] {
      const Window at = TopmostAt(x(), area.x + area.width / 2, area.y + area.height / 2);
      if (at == None || at == TopLevelOf(x(), xid(display))) return false;
      XWindowAttributes a{};
      XGetWindowAttributes(x(), at, &a);
      if (Rect{a.x, a.y, a.width, a.height} != area) return false;
      cover = at;
      return AllBlack(observer_->screenshot(area));
    });
    EXPECT_TRUE(covered) << observer_->describe();
    return cover;
  }

  bool outputs_on_left_ = true;
  static constexpr Rect kLeft{0, 0, 640, 1024};
  static constexpr Rect kRight{640, 0, 640, 1024};
  const toolkit::CursorImage invisible_ = toolkit::CursorImage::Invisible();
  std::unique_ptr<e2e::XMonitors> monitors_;
  CoverHost host_;
  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<e2e::XObserver> observer_;
  std::unique_ptr<e2e::XInput> input_;
};

TEST_F(MonitorsTest, TheScreenIsThePrimaryMonitorAndWindowsStandOnIt) {
  const toolkit::ScreenMetrics screen = backend_->screen();
  EXPECT_EQ(screen.width_px, 640);
  EXPECT_EQ(screen.height_px, 1024);
  auto dialog = backend_->create_window(host_, WindowStyle::FixedDialog);
  dialog->set_title("dialog");
  dialog->set_geometry({20, 30, 200, 100});
  dialog->set_visible(true);
  EXPECT_TRUE(PumpUntil(*backend_, [&] {
    return observer_->viewable(xid(*dialog)) &&
           observer_->geometry(xid(*dialog)) == Rect{660, 30, 200, 100};
  })) << observer_->describe();
}

TEST_F(MonitorsTest, TheDisplayCoversThePrimaryAndABlackCoverTheOther) {
  auto display = show_display();
  ASSERT_TRUE(PumpUntil(*backend_, [&] {
    return observer_->viewable(xid(*display)) && observer_->geometry(xid(*display)) == kRight;
  })) << observer_->describe();
  wait_for_cover(*display, kLeft);
  input_->move(300, 500);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->cursor_image().invisible(); }));
  // A dialog gets no cover of its own.
  auto dialog = backend_->create_window(host_, WindowStyle::FixedDialog);
  dialog->set_geometry({20, 30, 200, 100});
  dialog->set_visible(true);
  PumpUntil(*backend_, [&] { return observer_->viewable(xid(*dialog)); });
  PumpFor(*backend_, std::chrono::milliseconds(200));
  std::size_t black_windows = 0;
  for (Window w : Stacking(x())) {
    XWindowAttributes a{};
    XGetWindowAttributes(x(), w, &a);
    if (Rect{a.x, a.y, a.width, a.height} == kLeft) ++black_windows;
  }
  EXPECT_EQ(black_windows, 1u) << observer_->describe();
}

TEST_F(MonitorsTest, KeysAndDragsOnACoverAreTheDisplaysOwn) {
  auto display = show_display();
  const Window cover = wait_for_cover(*display, kLeft);
  ASSERT_NE(cover, None);
  // The display has the focus; a key typed on the cover once it has it.
  XSetInputFocus(x(), cover, RevertToPointerRoot, CurrentTime);
  observer_->connection().sync();
  input_->move(100, 100);
  input_->key("a");
  input_->drag(100, 100, 300, 200, 1, 4);
  EXPECT_TRUE(PumpUntil(*backend_,
                        [&] {
                          return !host_.cover_keys.empty() && !host_.cover_moves.empty() &&
                                 host_.cover_moves.back().x == 300 - 640;
                        }))
      << host_.cover_keys.size() << " keys, " << host_.cover_moves.size() << " moves";
  ASSERT_FALSE(host_.cover_keys.empty());
  EXPECT_EQ(host_.cover_keys.front(), 'A');
  ASSERT_FALSE(host_.cover_moves.empty());
  // Relative to the display's client area, which starts at the primary's left.
  EXPECT_EQ(host_.cover_moves.back().buttons, toolkit::kLeftButton);
  EXPECT_EQ(host_.cover_moves.back().y, 200);
  for (const auto& e : host_.events)
    EXPECT_NE(e.kind, gtk_test::InputEvent::kMouseMove) << "not the display's own area";
}

struct ChangeCase {
  const char* name;
  const char* removed;  // the other monitor holds the screen's output
  Rect display_after;
  bool cover_left;  // whether the other monitor still has a cover
};

class MonitorChangeTest : public MonitorsTest, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  MonitorChangeTest() { outputs_on_left_ = std::string(GetParam().removed) != "L"; }
};

TEST_P(MonitorChangeTest, TheDisplayAndCoversFollowTheMonitors) {
  const ChangeCase& c = GetParam();
  auto display = show_display();
  wait_for_cover(*display, kLeft);
  monitors_->remove(c.removed);
  EXPECT_TRUE(PumpUntil(*backend_,
                        [&] {
                          return observer_->viewable(xid(*display)) &&
                                 observer_->geometry(xid(*display)) == c.display_after;
                        }))
      << monitors_->describe() << "\n"
      << observer_->describe();
  EXPECT_EQ(backend_->screen().width_px, c.display_after.width);
  PumpFor(*backend_, std::chrono::milliseconds(300));
  std::size_t covers = 0;
  for (Window w : Stacking(x())) {
    XWindowAttributes a{};
    XGetWindowAttributes(x(), w, &a);
    if (Rect{a.x, a.y, a.width, a.height} == kLeft && w != TopLevelOf(x(), xid(*display))) ++covers;
  }
  EXPECT_EQ(covers, c.cover_left ? 1u : 0u) << observer_->describe();
}

INSTANTIATE_TEST_SUITE_P(
    Removed, MonitorChangeTest,
    ::testing::Values(ChangeCase{"the_other", "L", {640, 0, 640, 1024}, false},
                      // The one left becomes the primary: the display moves onto it.
                      ChangeCase{"the_primary", "R", {0, 0, 640, 1024}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows of another program mapped over the display and its cover.
class StackingTest : public MonitorsTest {
 protected:
  void TearDown() override {
    if (later_ != None) XDestroyWindow(x(), later_);
    observer_->connection().sync();
  }
  // A white window over both monitors, mapped last.
  void map_later(bool override_redirect, bool kept_above) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = override_redirect ? True : False;
    attributes.background_pixel = WhitePixel(x(), DefaultScreen(x()));
    later_ =
        XCreateWindow(x(), DefaultRootWindow(x()), 300, 300, 600, 200, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    if (kept_above) {
      Atom above = observer_->connection().atom("_NET_WM_STATE_ABOVE");
      XChangeProperty(x(), later_, observer_->connection().atom("_NET_WM_STATE"), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&above), 1);
    }
    XMapRaised(x(), later_);
    observer_->connection().sync();
  }
  bool above_later(Window w) {
    const Window later = TopLevelOf(x(), later_);
    const std::vector<Window> stack = Stacking(x());
    const auto at = std::find(stack.begin(), stack.end(), w);
    const auto l = std::find(stack.begin(), stack.end(), later);
    return at != stack.end() && l != stack.end() && at > l;
  }
  Window later_ = None;
};

class PopupStackingTest : public StackingTest, public ::testing::WithParamInterface<bool> {};

// A popup of another program over both monitors. A window manager keeps the
// windows it manages below such popups, so the display, like its cover, is
// none of them; and it keeps the keyboard.
TEST_P(PopupStackingTest, APopupMappedLaterEndsUnderTheDisplayAndItsCover) {
  auto display = show_display(GetParam());
  display->grab_focus();
  const Window cover = wait_for_cover(*display, kLeft);
  ASSERT_NE(cover, None);
  const Window top = TopLevelOf(x(), xid(*display));
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return observer_->has_focus(xid(*display)); }))
      << observer_->describe();
  map_later(true, false);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return above_later(cover) && above_later(top); }))
      << observer_->describe();
  // What the user sees at the popup's place on the primary is the display.
  EXPECT_TRUE(PumpUntil(*backend_, [&] {
    return observer_->screenshot({700, 350, 1, 1}).at(0, 0) == e2e::Rgb{51, 102, 204};
  }));
  input_->move(800, 400);
  input_->key("a");
  EXPECT_TRUE(PumpUntil(*backend_, [&] {
    return std::any_of(host_.events.begin(), host_.events.end(), [](const gtk_test::InputEvent& e) {
      return e.kind == gtk_test::InputEvent::kKeyDown && e.code == 'A';
    });
  })) << observer_->describe();
}

INSTANTIATE_TEST_SUITE_P(Topmost, PopupStackingTest, ::testing::Values(true, false),
                         [](const auto& info) {
                           return info.param ? "before_it_shows" : "while_shown_then_shown_again";
                         });

// A window of another program kept above too, mapped later: the window
// manager (or the server, without one) puts it on top.
TEST_F(StackingTest, TheDisplayComesBackAboveALaterWindowKeptAbove) {
  auto display = show_display();
  display->grab_focus();
  ASSERT_NE(wait_for_cover(*display, kLeft), None);
  const Window top = TopLevelOf(x(), xid(*display));
  map_later(false, true);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(later_) && above_later(top); }))
      << observer_->describe();
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->has_focus(xid(*display)); }))
      << observer_->describe();
}

}  // namespace
