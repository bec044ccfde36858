/*
 * Covers a GDK window's surface with a tiny picture of one colour, stretched by a viewport. Create
 * binds what it needs on a private queue, makes the picture and stops GDK from painting the
 * window; the destructor lets it paint again. The surface gets its colour at the first show, which
 * fills the picture, sets the stretch and commits. Later calls change just the size or swap in a
 * new picture, and commit also serves subsurfaces whose state waits for this parent.
 */
#include "toolkit/gtk/wayland/solid_base.h"

#include <gdk/gdkwayland.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "viewporter-client-protocol.h"

namespace toolkit::gtk::wayland {

namespace release {
// Defined here because the protocol header is included here, while the class header only
// forward-declares these types.
void Destroy(wp_viewporter* p) { wp_viewporter_destroy(p); }
void Destroy(wp_viewport* p) { wp_viewport_destroy(p); }
}  // namespace release

namespace {

struct Globals {
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;
};

// Fills the struct during the roundtrip in Create; what is not announced stays null.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0)
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wp_viewporter_interface.name) == 0)
    g->viewporter =
        static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{&OnGlobal, &OnGlobalRemove};

}  // namespace

std::unique_ptr<SolidBase> SolidBase::Create(GdkWindow* window) {
  if (!window || !GDK_IS_WAYLAND_WINDOW(window)) return nullptr;
  wl_surface* surface = gdk_wayland_window_get_wl_surface(window);
  if (!surface) return nullptr;
  std::unique_ptr<SolidBase> b(new SolidBase());
  b->display_.reset(gdk_wayland_display_get_wl_display(gdk_window_get_display(window)));
  b->queue_.reset(wl_display_create_queue(b->display_.get()));
  Globals globals;
  {
    const WlRegistryPtr registry(
        wl_display_get_registry(WrapOnQueue(b->display_.get(), b->queue_.get()).get()));
    wl_registry_add_listener(registry.get(), &kRegistryListener, &globals);
    wl_display_roundtrip_queue(b->display_.get(), b->queue_.get());
  }
  b->shm_.reset(globals.shm);
  b->viewporter_.reset(globals.viewporter);
  if (!b->shm_ || !b->viewporter_) return nullptr;

  // Made before the window is touched, so a failure here leaves GDK painting as before.
  if (!b->make_picture()) return nullptr;
  // A surface may have one viewport at a time, and asking for a second is a protocol error, so two
  // of these must not share a window.
  b->viewport_.reset(wp_viewporter_get_viewport(b->viewporter_.get(), surface));
  b->window_.reset(GDK_WINDOW(g_object_ref(window)));
  b->surface_ = surface;
  // Freezes are counted; the destructor undoes this one.
  gdk_window_freeze_updates(window);
  return b;
}

// The window is unset when Create gave up before the freeze, and then there is nothing to thaw.
SolidBase::~SolidBase() {
  if (window_ && !gdk_window_is_destroyed(window_.get())) gdk_window_thaw_updates(window_.get());
}

void SolidBase::show(int width, int height, std::uint32_t pixel) {
  // A viewport refuses a destination of zero, and a width above zero is what marks the base as
  // shown.
  if (width <= 0 || height <= 0) return;
  if (shown() && width == width_ && height == height_ && pixel == pixel_) return;
  if (shown() && pixel != pixel_) {
    // The compositor may still read the picture it has: a new one.
    old_buffer_ = std::move(buffer_);
    old_memory_ = std::move(memory_);
    if (!make_picture()) return;
  }
  // A new size alone keeps the pixels, since only the stretch changes.
  if (!shown() || pixel != pixel_) {
    auto* p = static_cast<std::uint32_t*>(memory_.data());
    // The format ignores the top byte; 0x00336699 is stored as 0xFF336699 in the 16 pixels.
    std::fill_n(p, kSide * kSide, 0xFF000000u | pixel);
  }
  width_ = width;
  height_ = height;
  pixel_ = pixel;
  // Its middle only: a compositor that filters as it stretches blends the
  // edge of a picture with what lies beyond it.
  wp_viewport_set_source(viewport_.get(), wl_fixed_from_int(1), wl_fixed_from_int(1),
                         wl_fixed_from_int(kSide - 2), wl_fixed_from_int(kSide - 2));
  // This sets the surface's logical size, whatever the size of the buffer.
  wp_viewport_set_destination(viewport_.get(), width, height);
  wl_surface_attach(surface_, buffer_.get(), 0, 0);
  // The source rectangle is measured after the buffer scale: at scale 2 the 4 x 4 picture would
  // count as 2 x 2, and the rectangle would reach outside it.
  wl_surface_set_buffer_scale(surface_, 1);
  wl_surface_damage(surface_, 0, 0, width, height);
  wl_compositor* compositor =
      gdk_wayland_display_get_wl_compositor(gdk_window_get_display(window_.get()));
  const WlRegionPtr opaque(wl_compositor_create_region(compositor));
  wl_region_add(opaque.get(), 0, 0, width, height);
  // Tells the compositor that it need not draw what lies beneath.
  wl_surface_set_opaque_region(surface_, opaque.get());
  commit();
}

bool SolidBase::make_picture() {
  // Written once: the compositor may read it for as long as it likes.
  constexpr std::size_t kBytes = kSide * kSide * 4;
  const OwnedFd fd(memfd_create("sorazumi-base", MFD_CLOEXEC));
  if (!fd || ftruncate(fd.get(), kBytes) != 0) return false;
  // Assigning unmaps the region held before, which is why show moves the old picture aside first.
  memory_ =
      MappedRegion(mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0), kBytes);
  if (!memory_) return false;
  const WlShmPoolPtr pool(wl_shm_create_pool(shm_.get(), fd.get(), kBytes));
  buffer_.reset(
      wl_shm_pool_create_buffer(pool.get(), 0, kSide, kSide, kSide * 4, WL_SHM_FORMAT_XRGB8888));
  return buffer_ != nullptr;
}

// The flush sends the requests now instead of when GDK next writes to the connection.
void SolidBase::commit() {
  wl_surface_commit(surface_);
  wl_display_flush(display_.get());
}

}  // namespace toolkit::gtk::wayland
