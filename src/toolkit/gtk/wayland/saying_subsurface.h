#pragma once
#include <cairo.h>
#include <gdk/gdk.h>

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace toolkit::gtk::wayland {

// A small surface of our own over part of a GDK window's surface, drawn into
// shared memory that is used again once the compositor lets it go. What
// changes at every fade tick is drawn here: GTK gives each frame of a window
// a new buffer of the window's whole size while the compositor still holds
// the last one, which for a full-screen surface costs more than the tick.
// It takes no input: the pointer reaches the window under it.
class SayingSubsurface {
 public:
  // Paints the area; user space is the area's real pixels from its top left.
  using Paint = std::function<void(cairo_t* cr)>;

  // Null when the compositor lacks what it needs (or the window has no
  // Wayland surface yet).
  static std::unique_ptr<SayingSubsurface> Create(GdkWindow* parent);
  SayingSubsurface(const SayingSubsurface&) = delete;
  SayingSubsurface& operator=(const SayingSubsurface&) = delete;
  ~SayingSubsurface();

  // Over `area` (real pixels of the parent, on its logical grid at `scale`),
  // painted anew. A new place takes effect with the parent's next frame.
  void show(const PixelRect& area, int scale, const Paint& paint);
  const PixelRect& area() const { return area_; }

 private:
  struct Buffer;
  SayingSubsurface() = default;
  Buffer* free_buffer();

  wl_display* display_ = nullptr;  // GDK's
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  PixelRect area_;
  int scale_ = 1;
  std::vector<std::unique_ptr<Buffer>> buffers_;
};

}  // namespace toolkit::gtk::wayland
