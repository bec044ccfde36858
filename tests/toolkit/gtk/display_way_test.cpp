/*
 * Checks how a display way is picked from three things: what GTK is wanted for, the facts of the
 * session, and whether the compositor offers a layer shell. Each row of the table at the end
 * becomes one test, which passes its facts to ChooseDisplayWay and compares the answer. The layer
 * shell is given as a callback that counts its calls, so a needless or repeated question to the
 * compositor fails the test as well. No display is opened here; the sessions are plain data.
 */
#include "toolkit/gtk/display_way.h"

#include <gtest/gtest.h>

namespace {

using toolkit::gtk::ChooseDisplayWay;
using toolkit::gtk::DisplayWay;
using toolkit::gtk::GtkPurpose;
using toolkit::gtk::SessionFacts;

// One session and the way expected of it. `layer_shell` is what the probe answers if it is asked;
// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct WayCase {
  const char* name;
  GtkPurpose purpose;
  SessionFacts facts;
  bool layer_shell;
  DisplayWay way;
};

class DisplayWayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(DisplayWayTest, FollowsTheSessionAndTheUsersChoice) {
  const WayCase& c = GetParam();
  int probes = 0;
  // The answer comes through a callback, so a choice that does not depend on the layer shell can
  // be made without asking.
  const DisplayWay way = ChooseDisplayWay(c.purpose, c.facts, [&] {
    ++probes;
    return c.layer_shell;
  });
  EXPECT_EQ(way, c.way);
  // The compositor is asked only where the saver might go onto it.
  EXPECT_LE(probes, c.purpose == GtkPurpose::kSaver ? 1 : 0);
}

constexpr bool kLayerShell = true;
constexpr bool kNone = false;

// The facts are the user's backend list, whether there is a Wayland compositor, and whether there
// is an X server. For the saver, an empty list or "*" with a compositor gives the overlay if there
// is a layer shell, else the full-screen window; "x11" in first place gives X. A wish for Wayland
// without a compositor falls back to X. Dialogs take X where there is one, unless Wayland is asked
// for.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayWayTest,
    ::testing::Values(
        WayCase{
            "x11_session", GtkPurpose::kSaver, {"", false, true}, kLayerShell, DisplayWay::kX11},
        WayCase{"wlroots_saver",
                GtkPurpose::kSaver,
                {"", true, true},
                kLayerShell,
                DisplayWay::kWaylandOverlay},
        WayCase{"wlroots_without_xwayland",
                GtkPurpose::kSaver,
                {"", true, false},
                kLayerShell,
                DisplayWay::kWaylandOverlay},
        // GNOME's and weston's sessions, an X server beside them.
        WayCase{"no_layer_shell_with_xwayland",
                GtkPurpose::kSaver,
                {"", true, true},
                kNone,
                DisplayWay::kWaylandFullScreen},
        WayCase{"no_layer_shell_no_x",
                GtkPurpose::kSaver,
                {"", true, false},
                kNone,
                DisplayWay::kWaylandFullScreen},
        WayCase{
            "user_keeps_x", GtkPurpose::kSaver, {"x11", true, true}, kLayerShell, DisplayWay::kX11},
        WayCase{"x_first_of_two",
                GtkPurpose::kSaver,
                {"x11,wayland", true, true},
                kLayerShell,
                DisplayWay::kX11},
        WayCase{"wayland_first_of_two",
                GtkPurpose::kSaver,
                {"wayland,x11", true, true},
                kNone,
                DisplayWay::kWaylandFullScreen},
        WayCase{"any_backend",
                GtkPurpose::kSaver,
                {"*", true, true},
                kLayerShell,
                DisplayWay::kWaylandOverlay},
        WayCase{"wayland_asked_without_a_compositor",
                GtkPurpose::kSaver,
                {"wayland", false, true},
                kLayerShell,
                DisplayWay::kX11},
        WayCase{"dialog_through_xwayland",
                GtkPurpose::kDialog,
                {"", true, true},
                kLayerShell,
                DisplayWay::kX11},
        WayCase{"dialog_without_x",
                GtkPurpose::kDialog,
                {"", true, false},
                kLayerShell,
                DisplayWay::kWaylandWindows},
        WayCase{"dialog_wayland_asked",
                GtkPurpose::kDialog,
                {"wayland", true, true},
                kNone,
                DisplayWay::kWaylandWindows},
        WayCase{"host_window", GtkPurpose::kX11, {"", true, true}, kLayerShell, DisplayWay::kX11}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
