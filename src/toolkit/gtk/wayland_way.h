#pragma once
#include <functional>
#include <memory>

#include "toolkit/backend.h"
#include "toolkit/gtk/loop_state.h"

namespace toolkit::gtk {

// What the backend needs of the native Wayland way, given by the program's
// start (the backend itself knows nothing of Wayland).
struct WaylandWay {
  // Whether the compositor that WAYLAND_DISPLAY names has an overlay layer.
  std::function<bool()> offers_layer_shell;
  // The full-screen display: on the overlay layer, or as full-screen windows.
  std::function<std::unique_ptr<NativeWindow>(WindowHost& host, bool overlay_layer,
                                              std::shared_ptr<const LoopState> loop)>
      make_display;
  explicit operator bool() const { return offers_layer_shell && make_display; }
};

}  // namespace toolkit::gtk
