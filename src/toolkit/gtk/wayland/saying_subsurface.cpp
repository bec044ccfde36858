#include "toolkit/gtk/wayland/saying_subsurface.h"

#include <gdk/gdkwayland.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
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
  BufferRing<Buffer>* ring;
  wl_buffer* buffer = nullptr;
  void* data = MAP_FAILED;
  std::size_t size = 0;
  int width = 0;
  int height = 0;

  static void OnRelease(void* self, wl_buffer*) {
    auto* b = static_cast<Buffer*>(self);
    b->ring->released(b);
  }

  Buffer(BufferRing<Buffer>* owner, wl_shm* shm, int w, int h) : ring(owner), width(w), height(h) {
    const int stride = w * 4;
    size = static_cast<std::size_t>(stride) * h;
    const int fd = memfd_create("sorazumi-saying", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
      data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED) {
      wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
      buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
      wl_shm_pool_destroy(pool);
      static constexpr wl_buffer_listener kListener{&Buffer::OnRelease};
      wl_buffer_add_listener(buffer, &kListener, this);
    }
    close(fd);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (data != MAP_FAILED) munmap(data, size);
  }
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
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(s->display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), s->queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip_queue(s->display_, s->queue_);
  wl_registry_destroy(registry);
  s->shm_ = globals.shm;
  s->subcompositor_ = globals.subcompositor;
  s->buffers_ = std::make_unique<BufferRing<Buffer>>();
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
  buffers_.reset();
  if (subsurface_) wl_subsurface_destroy(subsurface_);
  if (surface_) wl_surface_destroy(surface_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  if (shm_) wl_shm_destroy(shm_);
  if (display_) wl_display_flush(display_);
  if (queue_) wl_event_queue_destroy(queue_);
}

void SayingSubsurface::read_releases() {
  // The releases that came since GDK last read the connection, read now.
  if (wl_display_prepare_read_queue(display_, queue_) == 0) {
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0)
      wl_display_read_events(display_);
    else
      wl_display_cancel_read(display_);
  }
  wl_display_dispatch_queue_pending(display_, queue_);
}

void SayingSubsurface::move(const PixelRect& area, int scale) {
  area_ = area;
  scale_ = std::max(scale, 1);
  buffers_->forget_pictures();
  hidden_ = true;
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  wl_subsurface_set_position(subsurface_, area.x / scale_, area.y / scale_);
  wl_display_flush(display_);
}

void SayingSubsurface::draw(const PixelRect& changed, const Paint& paint) {
  if (area_.empty() || changed.empty()) return;
  read_releases();
  // Back on the screen, all of it is new.
  const PixelRect damage = hidden_ ? PixelRect{0, 0, area_.width, area_.height} : changed;
  BufferRing<Buffer>* ring = buffers_.get();
  const auto frame = ring->next(area_.width, area_.height, {changed}, [&](int w, int h) {
    auto b = std::make_unique<Buffer>(ring, shm_, w, h);
    if (!b->buffer) b.reset();
    return b;
  });
  if (!frame) return;
  Buffer* b = frame->buffer;
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(b->data), CAIRO_FORMAT_RGB24, b->width, b->height, b->width * 4);
  cairo_t* cr = cairo_create(target);
  for (const PixelRect& r : frame->repaint) {
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    paint(cr, r);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  wl_surface_attach(surface_, b->buffer, 0, 0);
  wl_surface_set_buffer_scale(surface_, scale_);
  // In the surface's logical pixels, taken out to whole ones.
  const int x0 = damage.x / scale_;
  const int y0 = damage.y / scale_;
  const int x1 = (damage.x + damage.width + scale_ - 1) / scale_;
  const int y1 = (damage.y + damage.height + scale_ - 1) / scale_;
  wl_surface_damage(surface_, x0, y0, x1 - x0, y1 - y0);
  wl_surface_commit(surface_);
  hidden_ = false;
  wl_display_flush(display_);
}

}  // namespace toolkit::gtk::wayland
