#pragma once

namespace toolkit::gtk::wayland {

// Whether the Wayland compositor that WAYLAND_DISPLAY names offers the layer
// shell (its overlay layer stands above every window); false when none can be
// reached. Asked on a connection of its own, before GTK opens its display.
bool CompositorOffersLayerShell();

}  // namespace toolkit::gtk::wayland
