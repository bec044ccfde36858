#include "toolkit/gtk/display_way.h"

#include <sstream>

namespace toolkit::gtk {

namespace {

// The first backend that GDK_BACKEND names of the two, or "*" for any.
std::string FirstAllowed(const std::string& gdk_backend) {
  std::istringstream list(gdk_backend);
  std::string name;
  while (std::getline(list, name, ',')) {
    if (name == "x11" || name == "wayland" || name == "*") return name;
  }
  // A list with none of the three names gives "", which leads to X11; an unset one counts as "*".
  return gdk_backend.empty() ? "*" : "";
}

}  // namespace

DisplayWay ChooseDisplayWay(GtkPurpose purpose, const SessionFacts& facts,
                            const std::function<bool()>& offers_layer_shell) {
  if (purpose == GtkPurpose::kX11) return DisplayWay::kX11;
  const std::string first = FirstAllowed(facts.gdk_backend);
  const bool wayland = facts.wayland_display && (first == "wayland" || first == "*");
  if (!wayland) return DisplayWay::kX11;
  if (purpose == GtkPurpose::kDialog)
    return facts.x_display && first != "wayland" ? DisplayWay::kX11 : DisplayWay::kWaylandWindows;
  // Without an overlay layer the compositor's own full-screen windows still
  // get the keyboard at their map, which its X window manager does not
  // promise a window it does not manage (mutter, weston, KWin).
  return offers_layer_shell() ? DisplayWay::kWaylandOverlay : DisplayWay::kWaylandFullScreen;
}

}  // namespace toolkit::gtk
