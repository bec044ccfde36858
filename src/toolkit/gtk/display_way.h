#pragma once
#include <functional>
#include <string>

namespace toolkit::gtk {

// How the program's windows reach the screen.
enum class DisplayWay {
  kX11,                // an X server: X11's own, or a Wayland compositor's XWayland
  kWaylandOverlay,     // natively, the saver on the compositor's overlay layer
  kWaylandFullScreen,  // natively, the saver as a full-screen window on each output
  kWaylandWindows,     // natively, for windows other than the saver
};

// What GTK is started for, which decides how it reaches the screen.
enum class GtkPurpose {
  kX11,     // X11 alone (a screen-saver host's window)
  kSaver,   // the full-screen saver: natively on a Wayland compositor with an overlay layer
  kDialog,  // the settings dialog and the like: through X where the session has an X server
};

// What the environment says of the session.
struct SessionFacts {
  std::string gdk_backend;       // GDK_BACKEND as the user set it; empty when unset
  bool wayland_display = false;  // WAYLAND_DISPLAY set
  bool x_display = false;        // DISPLAY set
};

// The way for `purpose`: natively on Wayland where the session is Wayland and
// the user did not ask GDK for X11 first: the saver on the compositor's
// overlay layer where it has one (`offers_layer_shell`, asked only then),
// else as full-screen windows, an X server beside it or not. The settings
// dialog goes through X where there is one: its placement and its window
// manager's hints are X's.
DisplayWay ChooseDisplayWay(GtkPurpose purpose, const SessionFacts& facts,
                            const std::function<bool()>& offers_layer_shell);

}  // namespace toolkit::gtk
