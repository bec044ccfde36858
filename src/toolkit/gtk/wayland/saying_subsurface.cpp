/*
 * Draws a small area into shared memory and shows it on a subsurface over a GDK window, using
 * Wayland objects whose events go to a private queue. Create builds the surface without a picture;
 * move or place then sets the area and scale that draw works with. A draw takes a buffer from the
 * ring, has the caller paint the stale parts through cairo, then attaches and commits it. A buffer
 * is free for reuse once its release event is dispatched, which happens at the start of draw.
 */
#include "toolkit/gtk/wayland/saying_subsurface.h"

#include <gdk/gdkwayland.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/wayland/wayland_handles.h"

namespace toolkit::gtk::wayland {

namespace {

struct Globals {
  wl_shm* shm = nullptr;
  wl_subcompositor* subcompositor = nullptr;
};

// Runs during the roundtrip in Create. An interface that the compositor does not announce leaves
// its pointer null, and Create then gives up.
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
  MappedRegion memory;
  WlBufferPtr buffer;
  int width = 0;
  int height = 0;

  // Called from the dispatch of the private queue, which the buffer inherits from the wl_shm it
  // was made with.
  static void OnRelease(void* self, wl_buffer*) {
    auto* b = static_cast<Buffer*>(self);
    b->ring->released(b);
  }

  // A failure leaves the buffer member null, which is how the factory in draw learns that there is
  // no picture. The listener keeps the address of this object, so it must not move.
  Buffer(BufferRing<Buffer>* owner, wl_shm* shm, int w, int h) : ring(owner), width(w), height(h) {
    // Four bytes to a pixel without padding: 300 x 50 gives a stride of 1200 and 60000 bytes.
    const int stride = w * 4;
    const std::size_t size = static_cast<std::size_t>(stride) * h;
    const OwnedFd fd(memfd_create("sorazumi-saying", MFD_CLOEXEC));
    if (!fd) return;
    // A new memfd has no length, and touching mapped pages beyond its end raises SIGBUS, so it is
    // sized before it is mapped.
    if (ftruncate(fd.get(), static_cast<off_t>(size)) == 0)
      memory =
          MappedRegion(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0), size);
    if (memory) {
      // The pool and the descriptor may go when this returns: the buffer keeps the memory alive
      // for the compositor, and the mapping keeps it for us.
      const WlShmPoolPtr pool(wl_shm_create_pool(shm, fd.get(), static_cast<int32_t>(size)));
      buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, w, h, stride, WL_SHM_FORMAT_XRGB8888));
      static constexpr wl_buffer_listener kListener{&Buffer::OnRelease};
      wl_buffer_add_listener(buffer.get(), &kListener, this);
    }
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() = default;
};

std::unique_ptr<SayingSubsurface> SayingSubsurface::Create(GdkWindow* parent) {
  if (!parent || !GDK_IS_WAYLAND_WINDOW(parent)) return nullptr;
  wl_surface* parent_surface = gdk_wayland_window_get_wl_surface(parent);
  GdkDisplay* gdk_display = gdk_window_get_display(parent);
  wl_compositor* compositor = gdk_wayland_display_get_wl_compositor(gdk_display);
  if (!parent_surface || !compositor) return nullptr;
  std::unique_ptr<SayingSubsurface> s(new SayingSubsurface());
  s->display_.reset(gdk_wayland_display_get_wl_display(gdk_display));
  // Its own queue: the buffers' releases are read here, never in GDK's handlers.
  s->queue_.reset(wl_display_create_queue(s->display_.get()));
  Globals globals;
  {
    // Objects made through the wrapper inherit its queue, so the registry and what is bound from
    // it report there.
    const WlRegistryPtr registry(
        wl_display_get_registry(WrapOnQueue(s->display_.get(), s->queue_.get()).get()));
    wl_registry_add_listener(registry.get(), &kRegistryListener, &globals);
    // Blocks until the compositor has announced its globals, so the pointers are final after this.
    wl_display_roundtrip_queue(s->display_.get(), s->queue_.get());
  }
  // Owned before the check below, so that an early return also releases the one that was found.
  s->shm_.reset(globals.shm);
  s->subcompositor_.reset(globals.subcompositor);
  s->buffers_ = std::make_unique<BufferRing<Buffer>>();
  if (!s->shm_ || !s->subcompositor_) return nullptr;

  {
    const auto compositor_on_queue = WrapOnQueue(compositor, s->queue_.get());
    s->surface_.reset(wl_compositor_create_surface(compositor_on_queue.get()));
    // No input: clicks and moves over the saying are the window's.
    const WlRegionPtr none(wl_compositor_create_region(compositor_on_queue.get()));
    // An empty region takes no input, whereas a null one would take it over the whole surface.
    wl_surface_set_input_region(s->surface_.get(), none.get());
  }
  s->subsurface_.reset(
      wl_subcompositor_get_subsurface(s->subcompositor_.get(), s->surface_.get(), parent_surface));
  // Its frames show as they come, not with the parent's.
  wl_subsurface_set_desync(s->subsurface_.get());
  return s;
}

SayingSubsurface::~SayingSubsurface() = default;

// Never blocks. If events already wait in the queue, preparing fails and they are simply
// dispatched. Otherwise the zero timeout tells whether the socket has data, and a prepared read
// must end in a read or a cancel, or other readers would wait for it. Events read for GDK land in
// its own queue and are not dispatched here.
void SayingSubsurface::read_releases() {
  // The releases that came since GDK last read the connection, read now.
  if (wl_display_prepare_read_queue(display_.get(), queue_.get()) == 0) {
    pollfd fd{wl_display_get_fd(display_.get()), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0)
      wl_display_read_events(display_.get());
    else
      wl_display_cancel_read(display_.get());
  }
  wl_display_dispatch_queue_pending(display_.get(), queue_.get());
}

// The null attach takes effect at its own commit, while the position waits for the parent's.
// Hiding first keeps the old picture from standing at the old place in between; a later draw
// brings the surface back.
void SayingSubsurface::move(const PixelRect& area, int scale) {
  area_ = area;
  scale_ = std::max(scale, 1);
  buffers_->forget_pictures();
  hidden_ = true;
  wl_surface_attach(surface_.get(), nullptr, 0, 0);
  wl_surface_commit(surface_.get());
  // Subsurface positions are logical: x = 300 at scale 2 becomes 150.
  wl_subsurface_set_position(subsurface_.get(), area.x / scale_, area.y / scale_);
  wl_display_flush(display_.get());
}

void SayingSubsurface::place(const PixelRect& area, int scale, const Paint& paint,
                             SolidBase& parent) {
  area_ = area;
  scale_ = std::max(scale, 1);
  buffers_->forget_pictures();
  hidden_ = true;
  // Held until the parent's commit, which shows the place and the picture
  // together.
  wl_subsurface_set_sync(subsurface_.get());
  wl_subsurface_set_position(subsurface_.get(), area.x / scale_, area.y / scale_);
  // Without a new picture the old one would turn up at the new place, so the surface is emptied in
  // the same held commit.
  if (!draw(PixelRect{0, 0, area.width, area.height}, paint)) {
    wl_surface_attach(surface_.get(), nullptr, 0, 0);
    wl_surface_commit(surface_.get());
  }
  parent.commit();
  // Back to showing later draws by themselves, once the parent's commit has taken the held state.
  wl_subsurface_set_desync(subsurface_.get());
  wl_display_flush(display_.get());
}

bool SayingSubsurface::draw(const PixelRect& changed, const Paint& paint) {
  // Nothing to show counts as success, since false tells the caller that no picture could be had.
  if (area_.empty() || changed.empty()) return true;
  read_releases();
  // Back on the screen, all of it is new.
  const PixelRect damage = hidden_ ? PixelRect{0, 0, area_.width, area_.height} : changed;
  BufferRing<Buffer>* ring = buffers_.get();
  const auto frame = ring->next(area_.width, area_.height, {changed}, [&](int w, int h) {
    auto b = std::make_unique<Buffer>(ring, shm_.get(), w, h);
    if (!b->buffer) b.reset();
    return b;
  });
  if (!frame) return false;
  Buffer* b = frame->buffer;
  {
    // Cairo draws straight into the shared memory: RGB24 has the buffer's 32-bit layout and
    // stride.
    const CairoSurfacePtr target(
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(b->memory.data()),
                                            CAIRO_FORMAT_RGB24, b->width, b->height, b->width * 4));
    {
      const CairoPtr cr(cairo_create(target.get()));
      for (const PixelRect& r : frame->repaint) {
        // Clips only narrow, so without the save and restore the second rectangle would be cut to
        // its overlap with the first.
        cairo_save(cr.get());
        cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
        cairo_clip(cr.get());
        paint(cr.get(), r);
        cairo_restore(cr.get());
      }
    }
    // Pixels cairo still holds back must be in the memory before the compositor reads it.
    cairo_surface_flush(target.get());
  }
  wl_surface_attach(surface_.get(), b->buffer.get(), 0, 0);
  wl_surface_set_buffer_scale(surface_.get(), scale_);
  // In the surface's logical pixels, taken out to whole ones.
  const int x0 = damage.x / scale_;
  const int y0 = damage.y / scale_;
  // Rounded up, as the start is rounded down: x = 3 and width 4 at scale 2 give 1 to 4, which
  // covers real pixels 2 to 8.
  const int x1 = (damage.x + damage.width + scale_ - 1) / scale_;
  const int y1 = (damage.y + damage.height + scale_ - 1) / scale_;
  wl_surface_damage(surface_.get(), x0, y0, x1 - x0, y1 - y0);
  wl_surface_commit(surface_.get());
  // Cleared only after a commit with a picture, so a draw that fails leaves the next one to damage
  // the whole area.
  hidden_ = false;
  wl_display_flush(display_.get());
  return true;
}

}  // namespace toolkit::gtk::wayland
