#pragma once
#include <cairo.h>
#include <gdk/gdk.h>

#include <functional>
#include <memory>

#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/gtk/wayland/buffer_ring.h"
#include "toolkit/gtk/wayland/solid_base.h"
#include "toolkit/gtk/wayland/wayland_handles.h"

namespace toolkit::gtk::wayland {

// A small surface of our own over part of a GDK window's surface, drawn into
// shared memory that is used again once the compositor lets it go. What
// changes at every fade tick is drawn here: GTK gives each frame of a window
// a new picture of the window's whole size while the compositor still holds
// the last one, which for a full-screen surface costs more than the tick.
// It takes no input: the pointer reaches the window under it.
class SayingSubsurface {
 public:
  // Paints `rect` of the area; user space is the area's real pixels from
  // its top left, clipped to `rect`.
  using Paint = std::function<void(cairo_t* cr, const PixelRect& rect)>;

  // Null when the compositor lacks what it needs (or the window has no
  // Wayland surface yet).
  static std::unique_ptr<SayingSubsurface> Create(GdkWindow* parent);
  SayingSubsurface(const SayingSubsurface&) = delete;
  SayingSubsurface& operator=(const SayingSubsurface&) = delete;
  ~SayingSubsurface();

  // Leaves the screen at once, to stand over `area` (real pixels of the
  // parent, on its logical grid at `scale`) from the parent's next frame.
  void move(const PixelRect& area, int scale);
  // Stands over `area` drawn whole, in the same frame as it leaves its old
  // place: for a parent that GTK does not commit, which `parent` commits.
  void place(const PixelRect& area, int scale, const Paint& paint, SolidBase& parent);
  // Shows the area anew, of which `changed` (its own pixels) changed since
  // the last call: only that is damaged, and only what a reused picture
  // missed is painted. False when no picture could be had.
  bool draw(const PixelRect& changed, const Paint& paint);
  const PixelRect& area() const { return area_; }

 private:
  struct Buffer;
  SayingSubsurface() = default;
  void read_releases();

  // In creation order: released in reverse, GDK's connection flushed last so
  // that the destroy requests reach the compositor.
  FlushedDisplay display_;
  WlEventQueuePtr queue_;
  WlShmPtr shm_;
  WlSubcompositorPtr subcompositor_;
  WlSurfacePtr surface_;
  WlSubsurfacePtr subsurface_;
  PixelRect area_;
  int scale_ = 1;
  bool hidden_ = true;  // no picture attached since it last moved
  std::unique_ptr<BufferRing<Buffer>> buffers_;
};

}  // namespace toolkit::gtk::wayland
