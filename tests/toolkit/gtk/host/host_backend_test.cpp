// The backend that draws into another program's window, as a screen-saver
// host gives one: the window of the test's own stands for the host's.
#include "toolkit/gtk/host/host_backend.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <memory>

#include "e2e/harness/x_connection.h"
#include "e2e/host_window.h"
#include "toolkit/gtk/core/gtk_native_window.h"
#include "toolkit/gtk/gtk_test_support.h"

namespace {

using gtk_test::PumpUntil;
using gtk_test::RecordingHost;
using gtk_test::Server;
using toolkit::PixelRect;
using toolkit::WindowStyle;

std::unique_ptr<toolkit::HostBackend> NewHostBackend(std::optional<unsigned long> window) {
  return gtk_test::WithCommandLine(
      [&](int& argc, char**& argv) { return toolkit::MakeHostBackend(argc, argv, window); });
}

class HostBackendTest : public ::testing::Test {
 protected:
  e2e::XConnection x_{Server().display_name()};
  e2e::HostWindow window_{Server().display_name(), {20, 20, 300, 200}, 0x808080};

  // What the test sees of a pixel of the host's window, 0x00RRGGBB.
  unsigned long pixel_at(int px, int py) {
    XImage* image = XGetImage(x_.get(), window_.id(), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0UL;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }
  long our_root_mask() {
    XWindowAttributes a{};
    XGetWindowAttributes(x_.get(), x_.root(), &a);
    return a.all_event_masks;
  }
};

TEST_F(HostBackendTest, TheScreenIsTheWindowAndFollowsItsSize) {
  auto backend = NewHostBackend(window_.id());
  int resizes = 0;
  backend->on_resized([&] { ++resizes; });
  EXPECT_EQ(backend->screen().width_px, 300);
  EXPECT_EQ(backend->screen().height_px, 200);
  EXPECT_GT(backend->screen().dpi_y, 0);
  window_.resize(420, 260);
  ASSERT_TRUE(PumpUntil(*backend, [&] { return resizes > 0; }));
  EXPECT_EQ(backend->screen().width_px, 420);
  EXPECT_EQ(backend->screen().height_px, 260);
}

TEST_F(HostBackendTest, TheDisplayPaintsIntoTheWindowAndNoOtherWindowIsHad) {
  auto backend = NewHostBackend(window_.id());
  RecordingHost host;
  XWindowAttributes before{};
  XGetWindowAttributes(x_.get(), window_.id(), &before);
  auto native = backend->create_window(host, WindowStyle::Borderless);
  EXPECT_EQ(native->handle(), window_.id());
  // None of these may change the host's window.
  native->set_geometry({500, 500, 10, 10});
  native->set_title("Sorazumi");
  native->set_topmost();
  native->grab_focus();
  native->set_visible(true);
  native->update();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return pixel_at(299, 199) == host.pixel; }))
      << std::hex << pixel_at(299, 199);
  XWindowAttributes a{};
  XGetWindowAttributes(x_.get(), window_.id(), &a);
  EXPECT_EQ(a.width, 300);
  EXPECT_EQ(a.height, 200);
  // A window manager places, maps and listens to its clients' windows itself.
  if (!gtk_test::WithWindowManager()) {
    EXPECT_EQ(a.x, before.x);
    EXPECT_EQ(a.y, before.y);
    EXPECT_EQ(a.map_state, before.map_state);
    EXPECT_EQ(a.all_event_masks & (KeyPressMask | ButtonPressMask | PointerMotionMask), 0)
        << "the input stays the host's";
  }

  RecordingHost other;
  EXPECT_THROW(backend->create_window(other, WindowStyle::Borderless), std::logic_error);
  EXPECT_THROW(backend->create_window(other, WindowStyle::FixedDialog), std::logic_error);
}

TEST_F(HostBackendTest, AnExposedPartIsPaintedAnew) {
  auto backend = NewHostBackend(window_.id());
  RecordingHost host;
  auto native = backend->create_window(host, WindowStyle::Borderless);
  native->set_visible(true);
  native->update();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return pixel_at(5, 5) == host.pixel; }));
  host.paints.clear();
  // Above the other tests' windows: only what shows is exposed.
  XRaiseWindow(x_.get(), window_.id());
  x_.sync();
  PumpUntil(
      *backend,
      [&] {
        native->update();
        return false;
      },
      std::chrono::milliseconds(200));
  host.paints.clear();
  XClearArea(x_.get(), window_.id(), 10, 20, 30, 40, True);
  x_.sync();
  // The exposure comes as an event; the paint it asks for, at the next update.
  ASSERT_TRUE(PumpUntil(*backend, [&] {
    native->update();
    return !host.paints.empty();
  }));
  EXPECT_EQ(host.paints.front(), (PixelRect{10, 20, 30, 40}));
  EXPECT_TRUE(PumpUntil(*backend, [&] { return pixel_at(12, 22) == host.pixel; }));
}

TEST_F(HostBackendTest, TheWindowsEndAsksForTheProgramsEndAndPaintingThenDoesNoHarm) {
  auto backend = NewHostBackend(window_.id());
  int ends = 0;
  backend->on_end_request([&] { ++ends; });
  RecordingHost host;
  auto native = backend->create_window(host, WindowStyle::Borderless);
  native->set_visible(true);
  native->update();
  ASSERT_FALSE(host.paints.empty());
  // Gone before the saver hears of it: these requests fail on the server.
  native->invalidate({0, 0, 50, 50});
  window_.destroy();
  native->update();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return ends > 0; }));
  host.paints.clear();
  native->invalidate({0, 0, 50, 50});
  native->update();
  EXPECT_TRUE(host.paints.empty());
  EXPECT_EQ(ends, 1);
}

class HostSignalTest : public HostBackendTest, public ::testing::WithParamInterface<int> {};

TEST_P(HostSignalTest, AsksForTheEnd) {
  auto backend = NewHostBackend(window_.id());
  int ends = 0;
  backend->on_end_request([&] { ++ends; });
  ASSERT_EQ(std::raise(GetParam()), 0);
  EXPECT_TRUE(PumpUntil(*backend, [&] { return ends > 0; }));
}

INSTANTIATE_TEST_SUITE_P(Signals, HostSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(HostBackendTest, TheRootKeepsWhatGtkListensForAndGetsBackWhatItHad) {
  gtk_test::NewBackend();  // GTK started, with what it listens for on the root
  x_.sync();
  const long before = our_root_mask();
  {
    auto backend = NewHostBackend(std::nullopt);
    EXPECT_EQ(backend->screen().width_px, Server().width());
    EXPECT_EQ(backend->screen().height_px, Server().height());
    EXPECT_EQ(our_root_mask() & (StructureNotifyMask | ExposureMask),
              StructureNotifyMask | ExposureMask);
    EXPECT_EQ(our_root_mask() & before, before) << "GTK's own selection stays";
  }
  EXPECT_EQ(our_root_mask(), before);
}

TEST_F(HostBackendTest, AnIdThatIsNoWindowIsRefused) {
  EXPECT_THROW(NewHostBackend(0x1fffffUL), toolkit::HostWindowError);
  EXPECT_THROW(NewHostBackend(0UL), toolkit::HostWindowError);
  // Nothing of a refused window stays behind to trouble the next backend.
  auto backend = NewHostBackend(window_.id());
  EXPECT_EQ(backend->screen().width_px, 300);
}

}  // namespace
