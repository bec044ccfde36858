#pragma once
#include "toolkit/gtk/wayland_way.h"

namespace toolkit::gtk::wayland {

// The native Wayland way of this folder, for the backend.
WaylandWay NativeWay();

}  // namespace toolkit::gtk::wayland
