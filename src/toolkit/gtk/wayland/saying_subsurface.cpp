/*
 * Draws a small picture on a Wayland subsurface of a GDK window, in shared-memory buffers that are
 * used in turn. Create binds the globals it needs and makes the surface, all on an event queue
 * apart from GDK's. Each show then places the area, takes a buffer from free_buffer, paints it and
 * commits it. The busy flag ties these together: show sets it, and OnRelease clears it when
 * free_buffer dispatches the queue, so a picture the compositor may still be reading is not drawn
 * over.
 */
#include "toolkit/gtk/wayland/saying_subsurface.h"

#include <gdk/gdkwayland.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace toolkit::gtk::wayland {

namespace {

struct Globals {
  wl_shm* shm = nullptr;
  wl_subcompositor* subcompositor = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0)
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
    g->subcompositor = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{&OnGlobal, &OnGlobalRemove};

}  // namespace

// One shared-memory picture of the area.
struct SayingSubsurface::Buffer {
  wl_buffer* buffer = nullptr;
  // MAP_FAILED and not null is how mmap reports failure, so it also stands for "not mapped".
  void* data = MAP_FAILED;
  std::size_t size = 0;
  int width = 0;
  int height = 0;
  bool busy = false;

  static void OnRelease(void* self, wl_buffer*) { static_cast<Buffer*>(self)->busy = false; }

  Buffer(wl_shm* shm, int w, int h) : width(w), height(h) {
    const int stride = w * 4;
    size = static_cast<std::size_t>(stride) * h;
    const int fd = memfd_create("sorazumi-saying", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
      data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED) {
      wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
      // This layout matches the CAIRO_FORMAT_RGB24 that show draws in: four bytes a pixel, so a
      // row 100 wide takes 400 bytes.
      buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
      wl_shm_pool_destroy(pool);
      static constexpr wl_buffer_listener kListener{&Buffer::OnRelease};
      // The listener keeps `this`, so a Buffer must not move in memory; buffers_ holds pointers
      // for that reason.
      wl_buffer_add_listener(buffer, &kListener, this);
    }
    // The mapping and the compositor's pool keep the memory without this descriptor.
    close(fd);
  }
  ~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (data != MAP_FAILED) munmap(data, size);
  }
  bool usable() const { return buffer != nullptr; }
};

std::unique_ptr<SayingSubsurface> SayingSubsurface::Create(GdkWindow* parent) {
  if (!parent || !GDK_IS_WAYLAND_WINDOW(parent)) return nullptr;
  wl_surface* parent_surface = gdk_wayland_window_get_wl_surface(parent);
  GdkDisplay* gdk_display = gdk_window_get_display(parent);
  wl_compositor* compositor = gdk_wayland_display_get_wl_compositor(gdk_display);
  if (!parent_surface || !compositor) return nullptr;
  std::unique_ptr<SayingSubsurface> s(new SayingSubsurface());
  s->display_ = gdk_wayland_display_get_wl_display(gdk_display);
  // Its own queue: the buffers' releases are read here, never in GDK's handlers.
  s->queue_ = wl_display_create_queue(s->display_);
  // Objects made through the wrapper start on our queue, and those made from them inherit it,
  // while GDK's own display object keeps its queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(s->display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), s->queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  // Waits until the globals have been announced and bound. The listener writes to a local, so the
  // registry is destroyed before this function returns.
  wl_display_roundtrip_queue(s->display_, s->queue_);
  wl_registry_destroy(registry);
  s->shm_ = globals.shm;
  s->subcompositor_ = globals.subcompositor;
  // Returning here destroys `s` half built, which is why the destructor tests each pointer.
  if (!s->shm_ || !s->subcompositor_) return nullptr;

  auto* compositor_wrapper = static_cast<wl_compositor*>(wl_proxy_create_wrapper(compositor));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(compositor_wrapper), s->queue_);
  s->surface_ = wl_compositor_create_surface(compositor_wrapper);
  // No input: clicks and moves over the saying are the window's.
  wl_region* none = wl_compositor_create_region(compositor_wrapper);
  wl_surface_set_input_region(s->surface_, none);
  wl_region_destroy(none);
  wl_proxy_wrapper_destroy(compositor_wrapper);
  s->subsurface_ = wl_subcompositor_get_subsurface(s->subcompositor_, s->surface_, parent_surface);
  // Its frames show as they come, not with the parent's.
  wl_subsurface_set_desync(s->subsurface_);
  return s;
}

SayingSubsurface::~SayingSubsurface() {
  // The queue goes last, after the proxies attached to it. The display is GDK's, so it is flushed
  // and not disconnected.
  buffers_.clear();
  if (subsurface_) wl_subsurface_destroy(subsurface_);
  if (surface_) wl_surface_destroy(surface_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  if (shm_) wl_shm_destroy(shm_);
  if (display_) wl_display_flush(display_);
  if (queue_) wl_event_queue_destroy(queue_);
}

SayingSubsurface::Buffer* SayingSubsurface::free_buffer() {
  // The releases that came since GDK last read the connection, read now.
  if (wl_display_prepare_read_queue(display_, queue_) == 0) {
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    // The zero timeout keeps this from waiting. A prepared read must be either carried out or
    // cancelled, or other readers of the connection would block.
    if (poll(&fd, 1, 0) > 0)
      wl_display_read_events(display_);
    else
      wl_display_cancel_read(display_);
  }
  // This runs OnRelease for what was read, and also for events already queued, in which case the
  // prepare call above fails and no read is made.
  wl_display_dispatch_queue_pending(display_, queue_);
  for (const auto& b : buffers_)
    if (!b->busy && b->width == area_.width && b->height == area_.height) return b.get();
  // Pictures of another size are of no more use.
  std::erase_if(buffers_, [&](const auto& b) {
    // Busy ones of another size stay until a later call finds them released.
    return !b->busy && (b->width != area_.width || b->height != area_.height);
  });
  auto b = std::make_unique<Buffer>(shm_, area_.width, area_.height);
  if (!b->usable()) return nullptr;
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

void SayingSubsurface::show(const PixelRect& area, int scale, const Paint& paint) {
  if (area.empty()) return;
  if (!(area == area_) || scale != scale_) {
    area_ = area;
    scale_ = scale;
    // Positions count in the parent's logical pixels: x 200 at scale 2 goes to 100. The damage
    // below is divided for the same reason.
    wl_subsurface_set_position(subsurface_, area.x / scale, area.y / scale);
  }
  Buffer* b = free_buffer();
  // Without a buffer the last picture stays up.
  if (!b) return;
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(b->data), CAIRO_FORMAT_RGB24, b->width, b->height, b->width * 4);
  cairo_t* cr = cairo_create(target);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  b->busy = true;
  wl_surface_attach(surface_, b->buffer, 0, 0);
  wl_surface_set_buffer_scale(surface_, scale);
  wl_surface_damage(surface_, 0, 0, b->width / scale, b->height / scale);
  // Attach, scale and damage are held back until this commit and take effect together.
  wl_surface_commit(surface_);
  wl_display_flush(display_);
}

}  // namespace toolkit::gtk::wayland
