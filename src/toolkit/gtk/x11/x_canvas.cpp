/*
 * Paints fills and images onto an X drawable, sending pixels only when the server cannot compose
 * the result itself. put_image first tries compose, which takes an image that is a masked block of
 * another one, uploads that other image through source_pixmap, and builds the result with
 * server-side copies and ANDs. When compose refuses, put_pixels sends the block directly. The
 * region shown_ links the calls: it records where the drawable holds a composed step at the
 * current origin, so later steps redraw just the ink, and each painting path has to keep it true.
 */
#include "toolkit/gtk/x11/x_canvas.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace toolkit::gtk {

namespace {
// Larger sources go as pixels: a pixmap that big may not be granted.
constexpr int kMaxPixmapSide = 8192;
constexpr long long kMaxPixmapPixels = 16LL << 20;

// Compares the three low bytes and ignores the top one: 0x00808080 is grey, 0x00808180 is not, its
// middle byte being 0x81.
bool IsGrey(std::uint32_t pixel) {
  const std::uint32_t b = pixel & 0xFF;
  return ((pixel >> 8) & 0xFF) == b && ((pixel >> 16) & 0xFF) == b;
}

bool AllGrey(const Image& image) {
  for (int y = 0; y < image.height(); ++y) {
    const std::uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x)
      if (!IsGrey(row[x])) return false;
  }
  return true;
}

// The byte rows built in source_pixmap need depth 8 at exactly 8 bits per pixel, a pairing the
// server has to list. A null list counts as no.
bool HasBytePixmaps(Display* display) {
  int n = 0;
  const XMallocPtr<XPixmapFormatValues> formats(XListPixmapFormats(display, &n));
  for (int i = 0; formats && i < n; ++i)
    if (formats.get()[i].depth == 8 && formats.get()[i].bits_per_pixel == 8) return true;
  return false;
}
}  // namespace

// `like` lends only its root and depth: a GC works on any drawable sharing them, which lets one
// set serve the drawable, the source and the scratch pixmap.
XCanvas::Gcs XCanvas::CreateGcs(Display* display, Drawable like) {
  XGCValues values{};
  // With exposures on, each XCopyArea would bring back GraphicsExpose or NoExpose events.
  values.graphics_exposures = False;
  Gcs gcs;
  gcs.copy = OwnedGc(display, XCreateGC(display, like, GCGraphicsExposures, &values));
  gcs.clip_copy = OwnedGc(display, XCreateGC(display, like, GCGraphicsExposures, &values));
  values.function = GXand;
  gcs.bitand_ =
      OwnedGc(display, XCreateGC(display, like, GCGraphicsExposures | GCFunction, &values));
  gcs.clip_and =
      OwnedGc(display, XCreateGC(display, like, GCGraphicsExposures | GCFunction, &values));
  // Matches the zeros that foreground_ and and_foreground start from: the setters skip the request
  // when the value is unchanged, so record and GC must agree from the outset. clip_copy is left
  // out since it only copies areas.
  for (GC gc : {gcs.copy.get(), gcs.bitand_.get(), gcs.clip_and.get()})
    XSetForeground(display, gc, 0);
  return gcs;
}

XCanvas::Grey XCanvas::CreateGrey(Display* display, Drawable drawable, Visual* visual) {
  Grey grey;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // XRenderCreateSolidFill needs RENDER 0.10, so 0.9 is turned down while 0.10 and 1.0 pass. The
  // empty Grey returned makes source_pixmap keep sources at the drawable's depth.
  if (!XRenderQueryExtension(display, &event_base, &error_base) ||
      !XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 10) ||
      !HasBytePixmaps(display))
    return grey;
  XRenderPictFormat* window_format = XRenderFindVisualFormat(display, visual);
  XRenderPictFormat* a8 = XRenderFindStandardFormat(display, PictStandardA8);
  // White through the byte is that byte in every channel only where the
  // window's pixels are the channels themselves.
  if (!window_format || !a8 || window_format->type != PictTypeDirect ||
      window_format->direct.red != 16 || window_format->direct.green != 8 ||
      window_format->direct.blue != 0 || window_format->direct.redMask != 0xFF ||
      window_format->direct.greenMask != 0xFF || window_format->direct.blueMask != 0xFF)
    return grey;
  {
    // A GC cannot be used on a drawable of another depth, so a throwaway one-pixel pixmap of depth
    // 8 serves as the model. The GCs outlive it.
    const OwnedPixmap like(display, XCreatePixmap(display, drawable, 1, 1, 8));
    grey.gcs = CreateGcs(display, like.get());
  }
  grey.a8 = a8;
  const XRenderColor white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  grey.white = OwnedPicture(display, XRenderCreateSolidFill(display, &white));
  grey.window =
      OwnedPicture(display, XRenderCreatePicture(display, drawable, window_format, 0, nullptr));
  grey.clip_window =
      OwnedPicture(display, XRenderCreatePicture(display, drawable, window_format, 0, nullptr));
  return grey;
}

std::unique_ptr<XCanvas> XCanvas::Create(Display* display, Drawable drawable, Visual* visual,
                                         int depth) {
  if (!display || !visual || depth != 24) return nullptr;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;
  // Made in the order the canvas declares them.
  Gcs deep = CreateGcs(display, drawable);
  XGCValues values{};
  values.graphics_exposures = False;
  OwnedGc clip_window(display, XCreateGC(display, drawable, GCGraphicsExposures, &values));
  Grey grey = CreateGrey(display, drawable, visual);
  return std::unique_ptr<XCanvas>(new XCanvas(display, drawable, visual, depth, std::move(deep),
                                              std::move(clip_window), std::move(grey)));
}

XCanvas::XCanvas(Display* display, Drawable drawable, Visual* visual, int depth, Gcs deep,
                 OwnedGc clip_window, Grey grey)
    : display_(display),
      drawable_(drawable),
      visual_(visual),
      depth_(depth),
      deep_(std::move(deep)),
      clip_window_(std::move(clip_window)),
      grey_(std::move(grey)) {}

void XCanvas::forget_shown(const PixelRect& rect) {
  const cairo_rectangle_int_t r{rect.x, rect.y, rect.width, rect.height};
  cairo_region_subtract_rectangle(shown_.get(), &r);
}

// `at_x` and `at_y` are the caller's record of the origin this GC has now, updated here along with
// it. source_pixmap puts the record back to 0 when it sets new clip rectangles.
void XCanvas::set_clip_origin(GC gc, int x, int y, int& at_x, int& at_y) {
  if (x == at_x && y == at_y) return;
  at_x = x;
  at_y = y;
  XSetClipOrigin(display_, gc, x, y);
}

void XCanvas::set_and_foreground(Gcs& gcs, unsigned long mask) {
  if (mask == gcs.and_foreground) return;
  gcs.and_foreground = mask;
  XSetForeground(display_, gcs.bitand_.get(), mask);
  XSetForeground(display_, gcs.clip_and.get(), mask);
}

void XCanvas::fill(const PixelRect& rect, std::uint32_t pixel) {
  if (rect.empty()) return;
  if (pixel != foreground_) {
    foreground_ = pixel;
    XSetForeground(display_, deep_.copy.get(), foreground_);
  }
  // The fill also covers places outside the ink. Were they left in shown_, a later clipped step
  // would skip them and the fill would stay visible around the ink.
  forget_shown(rect);
  XFillRectangle(display_, drawable_, deep_.copy.get(), rect.x, rect.y,
                 static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
}

void XCanvas::put_image(const Image& image, int x, int y, const PixelRect& part) {
  if (part.empty() || image.empty()) return;
  if (compose(image, x, y, part)) return;
  forget_shown({x + part.x, y + part.y, part.width, part.height});
  put_pixels(drawable_, image, part, x + part.x, y + part.y);
}

void XCanvas::put_pixels(Drawable target, const Image& image, const PixelRect& part, int to_x,
                         int to_y) {
  // Only the rows asked for: the image may be far larger than the part.
  const std::uint32_t* first_row = image.row(part.y);
  // The header describes just the rows of the part: data starts at row part.y, hence source y is 0
  // in XPutImage, while x still counts from the image's left edge. For a part at 30,40 the request
  // reads from 30,0.
  XImage ximage{};
  ximage.width = image.width();
  ximage.height = part.height;
  ximage.format = ZPixmap;
  ximage.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(first_row));
  ximage.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  ximage.bitmap_unit = 32;
  ximage.bitmap_bit_order = ximage.byte_order;
  ximage.bitmap_pad = 32;
  ximage.depth = depth_;
  ximage.bytes_per_line = image.stride_words() * 4;
  ximage.bits_per_pixel = 32;
  ximage.red_mask = visual_->red_mask;
  ximage.green_mask = visual_->green_mask;
  ximage.blue_mask = visual_->blue_mask;
  if (!XInitImage(&ximage)) return;
  XPutImage(display_, target, deep_.copy.get(), &ximage, part.x, 0, to_x, to_y,
            static_cast<unsigned>(part.width), static_cast<unsigned>(part.height));
}

bool XCanvas::compose(const Image& image, int x, int y, const PixelRect& part) {
  const auto& derived = image.derivation();
  if (!derived) return false;
  const Image* source = derived->current_source();
  if (!source || source->empty() || source->width() > kMaxPixmapSide ||
      source->height() > kMaxPixmapSide ||
      static_cast<long long>(source->width()) * source->height() > kMaxPixmapPixels)
    return false;
  // Example: a part at 2,3 of an image whose block starts at 10,5 in the source gives from = 12,8.
  // With the image put at 50,60 it lands on 52,63, and the source's top left falls at 40,55.
  const PixelRect from{derived->x + part.x, derived->y + part.y, part.width, part.height};
  if (Intersect(from, {0, 0, source->width(), source->height()}) != from) return false;
  // Must come before `clip` is worked out: an upload empties shown_, sets source_depth_ and
  // replaces the clip rectangles.
  const Pixmap pixels = source_pixmap(*source);
  const unsigned long mask = derived->and_pixel & 0xFFFFFFu;
  // A byte a pixel holds grey only: a coloured mask goes as pixels.
  if (source_depth_ == 8 && !IsGrey(static_cast<std::uint32_t>(mask))) return false;
  const auto w = static_cast<unsigned>(part.width);
  const auto h = static_cast<unsigned>(part.height);
  const int to_x = x + part.x, to_y = y + part.y;
  // The source's top left, as the window sees it.
  const int origin_x = to_x - from.x, origin_y = to_y - from.y;
  const cairo_rectangle_int_t target{to_x, to_y, part.width, part.height};
  // Outside the ink the source is black, and black ANDed with any mask stays black. Where the
  // whole target already shows a step at this same origin, only the ink has to be drawn; a partial
  // overlap is not enough.
  const bool clip =
      origin_x == shown_x_ && origin_y == shown_y_ &&
      cairo_region_contains_rectangle(shown_.get(), &target) == CAIRO_REGION_OVERLAP_IN;
  if (source_depth_ == 8) {
    if (clip && (origin_x != grey_.clip_window_x || origin_y != grey_.clip_window_y)) {
      grey_.clip_window_x = origin_x;
      grey_.clip_window_y = origin_y;
      XRenderPictureAttributes at{};
      at.clip_x_origin = origin_x;
      at.clip_y_origin = origin_y;
      XRenderChangePicture(display_, grey_.clip_window.get(), CPClipXOrigin | CPClipYOrigin, &at);
    }
    // Serves as the mask of the composite. PictOpSrc replaces what was there, so a 0 byte paints
    // black instead of leaving the old pixel.
    Picture through = source_picture_.get();
    if (mask != 0xFFFFFFu) {
      // Composed off screen, so the window never shows the unmasked copy.
      scratch_pixmap(source->width(), source->height(), 8);
      Gcs& gcs = grey_.gcs;
      // The mask is grey here, so one byte speaks for all channels: 0x808080 becomes 0x80, and a
      // source byte 0xF0 turns into 0x80.
      set_and_foreground(gcs, mask & 0xFF);
      XCopyArea(display_, pixels, scratch_.get(), (clip ? gcs.clip_copy : gcs.copy).get(), from.x,
                from.y, w, h, from.x, from.y);
      XFillRectangle(display_, scratch_.get(), (clip ? gcs.clip_and : gcs.bitand_).get(), from.x,
                     from.y, w, h);
      through = scratch_picture_.get();
    }
    // White through a byte m is m in each channel: 255 × m / 255 rounds to m.
    XRenderComposite(display_, PictOpSrc, grey_.white.get(), through,
                     (clip ? grey_.clip_window : grey_.window).get(), 0, 0, from.x, from.y, to_x,
                     to_y, w, h);
  } else if (mask == 0xFFFFFFu) {
    if (clip)
      set_clip_origin(clip_window_.get(), origin_x, origin_y, clip_window_x_, clip_window_y_);
    XCopyArea(display_, pixels, drawable_, (clip ? clip_window_ : deep_.copy).get(), from.x, from.y,
              w, h, to_x, to_y);
  } else {
    // Composed off screen, so the window never shows the unmasked copy. The
    // scratch pixmap takes the source's own places: one clip fits both.
    const Pixmap scratch = scratch_pixmap(source->width(), source->height(), depth_);
    set_and_foreground(deep_, mask);
    // When clipped, the scratch keeps leftovers outside the ink. The last copy to the drawable
    // uses the same rectangles, so they never reach it.
    XCopyArea(display_, pixels, scratch, (clip ? deep_.clip_copy : deep_.copy).get(), from.x,
              from.y, w, h, from.x, from.y);
    XFillRectangle(display_, scratch, (clip ? deep_.clip_and : deep_.bitand_).get(), from.x, from.y,
                   w, h);
    if (clip)
      set_clip_origin(clip_window_.get(), origin_x, origin_y, clip_window_x_, clip_window_y_);
    XCopyArea(display_, scratch, drawable_, (clip ? clip_window_ : deep_.copy).get(), from.x,
              from.y, w, h, to_x, to_y);
  }
  if (!clip) {
    // All of the target holds a step of the source now, black around the ink.
    if (origin_x != shown_x_ || origin_y != shown_y_) {
      // The region holds places for one origin only; what was composed at another no longer lines
      // up with the ink clip and is dropped.
      shown_ = EmptyRegion();
      shown_x_ = origin_x;
      shown_y_ = origin_y;
    }
    cairo_region_union_rectangle(shown_.get(), &target);
  }
  return true;
}

Pixmap XCanvas::source_pixmap(const Image& source) {
  const auto identity = source.identity().lock();
  if (source_ && source_identity_.lock() == identity && source_version_ == source.version() &&
      source_width_ == source.width() && source_height_ == source.height())
    return source_.get();
  const int depth = grey_.window && AllGrey(source) ? 8 : depth_;
  if (source_width_ != source.width() || source_height_ != source.height() ||
      source_depth_ != depth) {
    // The picture refers to the pixmap, so it goes first. A source of the same size and depth
    // skips this block and overwrites the pixmap in place.
    source_picture_.reset();
    source_.reset();
    source_width_ = source.width();
    source_height_ = source.height();
    source_depth_ = depth;
  }
  if (!source_) {
    source_ = OwnedPixmap(
        display_,
        XCreatePixmap(display_, drawable_, static_cast<unsigned>(source_width_),
                      static_cast<unsigned>(source_height_), static_cast<unsigned>(depth)));
    if (depth == 8)
      source_picture_ = OwnedPicture(
          display_, XRenderCreatePicture(display_, source_.get(), grey_.a8, 0, nullptr));
  }
  if (depth == 8) {
    // One byte a pixel, rows padded to 32 bits as the server keeps them.
    const int stride = (source.width() + 3) & ~3;
    std::vector<char> bytes(static_cast<std::size_t>(stride) * source.height());
    for (int y = 0; y < source.height(); ++y) {
      const std::uint32_t* row = source.row(y);
      char* out = bytes.data() + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < source.width(); ++x) out[x] = static_cast<char>(row[x] & 0xFF);
    }
    XImage ximage{};
    ximage.width = source.width();
    ximage.height = source.height();
    ximage.format = ZPixmap;
    ximage.data = bytes.data();
    ximage.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    ximage.bitmap_unit = 32;
    ximage.bitmap_bit_order = ximage.byte_order;
    ximage.bitmap_pad = 32;
    ximage.depth = 8;
    ximage.bytes_per_line = stride;
    ximage.bits_per_pixel = 8;
    // XPutImage has taken its copy of the bytes by the time it returns, so `bytes` may go with
    // this block.
    if (XInitImage(&ximage))
      XPutImage(display_, source_.get(), grey_.gcs.copy.get(), &ximage, 0, 0, 0, 0,
                static_cast<unsigned>(source.width()), static_cast<unsigned>(source.height()));
  } else {
    put_pixels(source_.get(), source, {0, 0, source.width(), source.height()}, 0, 0);
  }
  // The ink, in the source's own pixels, for the clipped steps.
  std::vector<XRectangle> ink;
  for (const PixelRect& r : source.ink_cells().rects())
    ink.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                   static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
  // Zero is valid: a source without ink gives an empty clip, and clipped requests then draw
  // nothing. YXBanded promises the server rectangles sorted by y, then x, in bands; ink_cells has
  // to keep that order.
  const int n = static_cast<int>(ink.size());
  if (depth == 8) {
    for (GC gc : {grey_.gcs.clip_copy.get(), grey_.gcs.clip_and.get()})
      XSetClipRectangles(display_, gc, 0, 0, ink.data(), n, YXBanded);
    XRenderSetPictureClipRectangles(display_, grey_.clip_window.get(), 0, 0, ink.data(), n);
    grey_.clip_window_x = grey_.clip_window_y = 0;
  } else {
    for (GC gc : {deep_.clip_copy.get(), deep_.clip_and.get(), clip_window_.get()})
      XSetClipRectangles(display_, gc, 0, 0, ink.data(), n, YXBanded);
    // XSetClipRectangles has just put the origin at 0,0; a stale record would let set_clip_origin
    // skip a move that is needed.
    clip_window_x_ = clip_window_y_ = 0;
  }
  // What the window shows came from the old pixels.
  shown_ = EmptyRegion();
  source_identity_ = identity;
  source_version_ = source.version();
  return source_.get();
}

// Grows to the larger of old and new on each side and never shrinks at one depth: holding 300 by
// 200 and asked for 100 by 400, it becomes 300 by 400. A new pixmap's contents are undefined, so a
// caller must write a place before reading it.
Pixmap XCanvas::scratch_pixmap(int width, int height, int depth) {
  if (scratch_ && depth == scratch_depth_ && width <= scratch_width_ && height <= scratch_height_)
    return scratch_.get();
  scratch_picture_.reset();
  scratch_.reset();
  // A scratch of the other depth goes: only one is kept at a time.
  if (depth != scratch_depth_) scratch_width_ = scratch_height_ = 0;
  scratch_depth_ = depth;
  scratch_width_ = std::max(width, scratch_width_);
  scratch_height_ = std::max(height, scratch_height_);
  scratch_ = OwnedPixmap(
      display_,
      XCreatePixmap(display_, drawable_, static_cast<unsigned>(scratch_width_),
                    static_cast<unsigned>(scratch_height_), static_cast<unsigned>(depth)));
  if (depth == 8)
    scratch_picture_ = OwnedPicture(
        display_, XRenderCreatePicture(display_, scratch_.get(), grey_.a8, 0, nullptr));
  return scratch_.get();
}

}  // namespace toolkit::gtk
