#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "toolkit/graphics/canvas.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/x11/x_handles.h"

namespace toolkit::gtk {

// Paints straight onto an X drawable with core requests. An image goes out as
// one PutImage of the part asked for, read in place from the image's pixels:
// no copy of ours, no shared-memory segment and no completion event to wait on.
// An image known to be a block of another one ANDed with a colour (a fade
// step) is composed by the server from its own copy of that other image, so a
// fade step sends a few requests and no pixels.
class XCanvas final : public Canvas {
 public:
  // Null unless the visual's pixels are exactly 0x00RRGGBB, as the images'.
  static std::unique_ptr<XCanvas> Create(Display* display, Drawable drawable, Visual* visual,
                                         int depth);
  XCanvas(const XCanvas&) = delete;
  XCanvas& operator=(const XCanvas&) = delete;
  ~XCanvas() override = default;

  void fill(const PixelRect& rect, std::uint32_t pixel) override;
  void put_image(const Image& image, int x, int y, const PixelRect& part) override;
  // Something else painted the drawable: nothing on it is known to be ours.
  void drawable_changed() { shown_ = EmptyRegion(); }

 private:
  // The requests of one depth: plain and clipped to the source's ink.
  struct Gcs {
    OwnedGc copy;
    OwnedGc clip_copy;
    OwnedGc bitand_;
    OwnedGc clip_and;
    unsigned long and_foreground = 0;
  };
  // What composes at one byte a pixel; all zero when the server cannot.
  struct Grey {
    Gcs gcs;
    OwnedPicture white;
    OwnedPicture window;
    // The window's picture clipped to the source's ink.
    OwnedPicture clip_window;
    int clip_window_x = 0, clip_window_y = 0;
    XRenderPictFormat* a8 = nullptr;  // Xlib's own
  };
  XCanvas(Display* display, Drawable drawable, Visual* visual, int depth, Gcs deep,
          OwnedGc clip_window, Grey grey);
  static Gcs CreateGcs(Display* display, Drawable like);
  static Grey CreateGrey(Display* display, Drawable drawable, Visual* visual);
  // Sends `part` of the image to (to_x, to_y) of `target`.
  void put_pixels(Drawable target, const Image& image, const PixelRect& part, int to_x, int to_y);
  // Composes a derived image's part on the server; false when it cannot.
  bool compose(const Image& image, int x, int y, const PixelRect& part);
  // The server's copy of `source`, sent anew when it changed.
  Pixmap source_pixmap(const Image& source);
  Pixmap scratch_pixmap(int width, int height, int depth);
  void set_and_foreground(Gcs& gcs, unsigned long mask);
  // The drawable's pixels within `rect` are no longer a step of the source.
  void forget_shown(const PixelRect& rect);
  void set_clip_origin(GC gc, int x, int y, int& at_x, int& at_y);

  Display* display_;
  Drawable drawable_;
  Visual* visual_;
  int depth_;
  // The server's resources below are declared in the order they are made, so
  // they are freed in reverse.
  // Clipped ones onto the scratch pixmap, whose places are the source's; and
  // onto the drawable, the clip's origin where the source's top left shows.
  Gcs deep_;
  OwnedGc clip_window_;
  Grey grey_;
  int clip_window_x_ = 0, clip_window_y_ = 0;
  unsigned long foreground_ = 0;
  // The last source composed from, as the server holds it.
  std::weak_ptr<const ImageIdentity> source_identity_;
  std::uint64_t source_version_ = 0;
  int source_width_ = 0;
  int source_height_ = 0;
  OwnedPixmap source_;
  // 8 when the source is held one byte a pixel, else the drawable's depth.
  int source_depth_ = 0;
  OwnedPicture source_picture_;
  OwnedPixmap scratch_;
  int scratch_depth_ = 0;
  OwnedPicture scratch_picture_;
  // Where the drawable shows a step of the source composed whole, black
  // around the ink, the source's top left at shown_x_, shown_y_.
  CairoRegionPtr shown_ = EmptyRegion();
  int shown_x_ = 0;
  int shown_y_ = 0;
  int scratch_width_ = 0;
  int scratch_height_ = 0;
};

}  // namespace toolkit::gtk
