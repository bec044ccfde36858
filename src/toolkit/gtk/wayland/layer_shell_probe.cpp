/*
 * Opens a short-lived connection to the compositor, lets it list its globals and notes whether the
 * layer shell is among them.
 */
#include "toolkit/gtk/wayland/layer_shell_probe.h"

#include <wayland-client.h>

#include <cstring>

#include "toolkit/gtk/wayland/wayland_handles.h"

namespace toolkit::gtk::wayland {

namespace {

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(data) = true;
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{&OnGlobal, &OnGlobalRemove};

}  // namespace

bool CompositorOffersLayerShell() {
  const WlDisplayPtr display(wl_display_connect(nullptr));
  if (!display) return false;
  const WlRegistryPtr registry(wl_display_get_registry(display.get()));
  if (!registry) return false;
  bool offered = false;
  wl_registry_add_listener(registry.get(), &kListener, &offered);
  // The globals arrive as events, so offered is settled only once the roundtrip has dispatched
  // them to OnGlobal. A failed roundtrip counts as not offered.
  if (wl_display_roundtrip(display.get()) < 0) return false;
  return offered;
}

}  // namespace toolkit::gtk::wayland
