// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/window_fixture.h"

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include "e2e/harness/x_input.h"
#include "e2e/harness/x_observer.h"

namespace {

using gtk_test::PumpFor;
using gtk_test::PumpUntil;
using toolkit::WindowStyle;

// The window as GTK makes it: where it stands, whether it shows, its
// pointer and its close box.
using gtk_test::WindowTest;

TEST_F(WindowTest, BorderlessWindowCoversExactlyTheScreen) {
  auto w = make(WindowStyle::Borderless, "full");
  w->set_geometry({0, 0, W(), H()});
  w->set_visible(true);
  EXPECT_TRUE(settles_at(*w, {0, 0, W(), H()}));
}

// The display is first parked off-screen while hidden, then brought back.
TEST_F(WindowTest, HiddenWindowParkedOffScreenComesBackExactly) {
  auto w = make(WindowStyle::Borderless, "parked");
  // The origin lies a full W() and H() away, so this rectangle shares no pixel with the one at 0,0
  // asked for further down.
  w->set_geometry({W(), H(), W(), H()});
  w->set_visible(true);
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(xid(*w)); }));
  // Hidden before GTK has heard of the map, it stays hidden.
  w->set_visible(false);
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return !observer_->viewable(xid(*w)); }));
  // Asked while the window is unmapped, so the new place has to be kept and take effect when it is
  // shown again.
  w->set_geometry({0, 0, W(), H()});
  w->set_visible(true);
  EXPECT_TRUE(settles_at(*w, {0, 0, W(), H()}));
}

// Each geometry must settle before the next is asked for, so a late answer to an earlier request
// cannot pass for the current one. The steps cover growing as well as shrinking, each with a move.
TEST_F(WindowTest, GeometryChangesWhileShown) {
  auto w = make(WindowStyle::Borderless, "moving");
  w->set_geometry({100, 50, 300, 200});
  w->set_visible(true);
  ASSERT_TRUE(settles_at(*w, {100, 50, 300, 200}));
  w->set_geometry({0, 0, W(), H()});
  EXPECT_TRUE(settles_at(*w, {0, 0, W(), H()}));
  w->set_geometry({40, 30, 200, 100});
  EXPECT_TRUE(settles_at(*w, {40, 30, 200, 100}));
}

TEST_F(WindowTest, DialogClientAreaIsWhereAsked) {
  auto w = make(WindowStyle::FixedDialog, "dialog");
  w->set_geometry({200, 150, 320, 240});
  w->set_visible(true);
  EXPECT_TRUE(settles_at(*w, {200, 150, 320, 240}));
}

TEST_F(WindowTest, SetVisibleMapsAndUnmaps) {
  auto w = make(WindowStyle::Borderless, "toggle");
  w->set_geometry({0, 0, 50, 50});
  // Gives an unwanted early map time to reach the server. Checked at once, the window would look
  // hidden even with a map on its way.
  PumpFor(*backend_, std::chrono::milliseconds(50));
  EXPECT_FALSE(observer_->viewable(xid(*w)));
  w->set_visible(true);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(xid(*w)); }));
  w->set_visible(false);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return !observer_->viewable(xid(*w)); }));
}

TEST_F(WindowTest, InvisibleCursorShowsNothingOverTheWindow) {
  auto w = make(WindowStyle::Borderless, "cursor");
  const toolkit::CursorImage invisible = toolkit::CursorImage::Invisible();
  // Set before the window is first shown, so the cursor must survive until the window is mapped.
  w->set_cursor(&invisible);
  w->set_geometry({0, 0, W(), H()});
  w->set_visible(true);
  ASSERT_TRUE(settles_at(*w, {0, 0, W(), H()}));
  input_->move(W() / 2, H() / 2);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return observer_->cursor_image().invisible(); }));
  // A reading without a size must not pass for an invisible cursor.
  EXPECT_GT(observer_->cursor_image().width, 0);

  // Back to the default pointer: something shows again.
  w->set_cursor(nullptr);
  // One pixel aside, so that the pointer really moves while staying over the window.
  input_->move(W() / 2 + 1, H() / 2);
  EXPECT_TRUE(PumpUntil(*backend_, [&] { return !observer_->cursor_image().invisible(); }));
}

TEST_F(WindowTest, CursorMasksBecomeItsPixels) {
  // Left half white (AND 0, XOR 1), right half transparent (AND 1, XOR 0).
  toolkit::CursorImage image;
  // At one bit a pixel, a row of 16 takes 2 bytes, so 16 rows need the 32 bytes given to each
  // mask.
  image.width = image.height = 16;
  image.hot_x = 3;
  image.hot_y = 5;
  image.and_mask.assign(32, 0);
  image.xor_mask.assign(32, 0);
  for (int y = 0; y < 16; ++y) {
    // Byte y * 2 holds the left eight pixels of row y and y * 2 + 1 the right eight: for y = 3,
    // XOR byte 6 and AND byte 7 are set.
    image.and_mask[y * 2 + 1] = 0xFF;
    image.xor_mask[y * 2] = 0xFF;
  }
  auto w = make(WindowStyle::Borderless, "cursor pixels");
  w->set_geometry({0, 0, 400, 400});
  w->set_visible(true);
  ASSERT_TRUE(settles_at(*w, {0, 0, 400, 400}));
  input_->move(200, 200);
  w->set_cursor(&image);  // while the pointer is over it already
  e2e::CursorPixels c;
  // The result is not looked at: c keeps the last reading, so on a timeout the assertion below
  // reports the width really seen, and stops before argb is indexed.
  PumpUntil(*backend_, [&] {
    c = observer_->cursor_image();
    return c.width == 16;
  });
  ASSERT_EQ(c.width, 16);
  ASSERT_EQ(c.height, 16);
  EXPECT_EQ(c.hot_x, 3);
  EXPECT_EQ(c.hot_y, 5);
  EXPECT_EQ(c.argb[0], 0xFFFFFFFFu);
  // Only alpha counts here, since colour under zero alpha does not show.
  EXPECT_EQ(c.argb[15] >> 24, 0u);
}

TEST_F(WindowTest, CloseBoxAsksTheHostAndKeepsTheWindow) {
  auto w = make(WindowStyle::FixedDialog, "close me");
  w->set_geometry({10, 10, 100, 100});
  w->set_visible(true);
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return observer_->viewable(xid(*w)); }));
  Display* d = observer_->display();
  // The message a window manager sends when the close box is pressed. Format 32 means the data is
  // read as longs: the protocol atom, then a timestamp.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid(*w);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window, so GTK
  // gets it although another connection sends it.
  XSendEvent(d, xid(*w), False, NoEventMask, &e);
  // Pushes the request out of this connection's buffer; pumping the backend would not flush it.
  XSync(d, False);
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return !host_.events.empty(); }));
  EXPECT_EQ(host_.events[0].kind, gtk_test::InputEvent::kClose);
  // Time for an unmap or destroy to show itself, had the close done more than ask the host.
  gtk_test::PumpFor(*backend_, std::chrono::milliseconds(100));
  EXPECT_TRUE(observer_->viewable(xid(*w)));
}

}  // namespace
