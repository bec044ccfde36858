#pragma once
#include <gdk/gdk.h>

#include <cstdint>
#include <memory>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/wayland/wayland_handles.h"

struct wp_viewporter;
struct wp_viewport;

namespace toolkit::gtk::wayland {

namespace release {
void Destroy(wp_viewporter* p);
void Destroy(wp_viewport* p);
}  // namespace release
using WpViewporterPtr = std::unique_ptr<wp_viewporter, Releaser<wp_viewporter, release::Destroy>>;
using WpViewportPtr = std::unique_ptr<wp_viewport, Releaser<wp_viewport, release::Destroy>>;

// The whole picture of a GDK window's surface: a few pixels of one colour
// that the compositor stretches over the surface. GTK keeps a picture of the
// window's whole size for as long as the window lives, 8 MB for an output
// of 1920 x 1080, and would draw it for every change; with this the window
// costs 64 bytes, GTK draws nothing into it, and what shows over it is
// drawn on subsurfaces. Input stays the window's.
class SolidBase {
 public:
  // Null when the compositor cannot stretch a picture (no wp_viewporter) or
  // the window has no Wayland surface yet. From here GTK paints nothing of
  // the window.
  static std::unique_ptr<SolidBase> Create(GdkWindow* window);
  SolidBase(const SolidBase&) = delete;
  SolidBase& operator=(const SolidBase&) = delete;
  ~SolidBase();

  // Shows `pixel` (0x00RRGGBB) over the surface of `width` x `height`
  // logical pixels: at the first call once the compositor has told the
  // surface its size, and whenever that or the colour changes.
  void show(int width, int height, std::uint32_t pixel);
  bool shown() const { return width_ > 0; }
  // Commits the surface as it stands: what was asked of its subsurfaces
  // (a place, a picture held for the parent) shows from here.
  void commit();
  wl_surface* surface() const { return surface_; }

 private:
  static constexpr int kSide = 4;  // the picture's, in pixels
  SolidBase() = default;
  // A new picture in memory_ and buffer_; false when none could be made.
  bool make_picture();

  GObjectPtr<GdkWindow> window_;   // frozen while this lives
  wl_surface* surface_ = nullptr;  // GDK's
  // In creation order: released in reverse, GDK's connection flushed last.
  FlushedDisplay display_;
  WlEventQueuePtr queue_;
  WlShmPtr shm_;
  WpViewporterPtr viewporter_;
  WpViewportPtr viewport_;
  MappedRegion memory_;
  WlBufferPtr buffer_;
  // The picture of the colour before, which the compositor may still read.
  MappedRegion old_memory_;
  WlBufferPtr old_buffer_;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t pixel_ = 0;
};

}  // namespace toolkit::gtk::wayland
