/*
 * Opens a short-lived Wayland connection, asks its registry for the compositor's globals and
 * reports whether zwlr_layer_shell_v1 is among them.
 */
#include "toolkit/gtk/wayland/layer_shell_probe.h"

#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace toolkit::gtk::wayland {

namespace {

struct DisplayCloser {
  void operator()(wl_display* d) const { wl_display_disconnect(d); }
};
struct RegistryDestroyer {
  void operator()(wl_registry* r) const { wl_registry_destroy(r); }
};

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(data) = true;
}
// Empty but needed: libwayland calls through this slot of the listener, which must not be null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{&OnGlobal, &OnGlobalRemove};

}  // namespace

bool CompositorOffersLayerShell() {
  std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
  if (!display) return false;
  // Declared after the display, so it is destroyed before the connection closes.
  std::unique_ptr<wl_registry, RegistryDestroyer> registry(wl_display_get_registry(display.get()));
  if (!registry) return false;
  bool offered = false;
  wl_registry_add_listener(registry.get(), &kListener, &offered);
  // The globals arrive during this roundtrip; until then `offered` is still false.
  if (wl_display_roundtrip(display.get()) < 0) return false;
  return offered;
}

}  // namespace toolkit::gtk::wayland
