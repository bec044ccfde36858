/*
 * Fills in the two callables the backend needs: one asks whether the compositor offers a layer
 * shell, the other builds an OverlayWindow whose cover, overlay layer or full screen, follows the
 * flag passed in.
 */
#include "toolkit/gtk/wayland/wayland_way.h"

#include "toolkit/gtk/wayland/layer_shell_probe.h"
#include "toolkit/gtk/wayland/overlay_window.h"

namespace toolkit::gtk::wayland {

WaylandWay NativeWay() {
  WaylandWay way;
  way.offers_layer_shell = &CompositorOffersLayerShell;
  way.make_display = [](WindowHost& host, bool overlay_layer,
                        std::shared_ptr<const LoopState> loop) -> std::unique_ptr<NativeWindow> {
    return std::make_unique<OverlayWindow>(
        host, overlay_layer ? OutputCover::kOverlayLayer : OutputCover::kFullScreen,
        std::move(loop));
  };
  return way;
}

}  // namespace toolkit::gtk::wayland
