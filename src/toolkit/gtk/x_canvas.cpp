/*
 * Draws fills and images on an X drawable while sending few pixels. An image that derives from a
 * source by an offset and an AND mask is composed on the server from an uploaded copy of that
 * source; other images go as pixels. The region shown_ records where the drawable already holds a
 * step of the source at one origin, so later steps there redraw only the ink. Other drawing must
 * take its area out of that region. Foregrounds and the window clip origin are cached and must
 * match what the GCs hold.
 */
#include "toolkit/gtk/x_canvas.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace toolkit::gtk {

namespace {
// Larger sources go as pixels: a pixmap that big may not be granted.
constexpr int kMaxPixmapSide = 8192;
// Both limits apply: 4096 x 4096 is exactly 16777216 pixels and passes, while 8192 x 8192 passes
// the side limit and fails this one.
constexpr long long kMaxPixmapPixels = 16LL << 20;
}  // namespace

std::unique_ptr<XCanvas> XCanvas::Create(Display* display, Drawable drawable, Visual* visual,
                                         int depth) {
  if (!display || !visual || depth != 24) return nullptr;
  // Pixels go out as 32-bit words with red, green and blue in these places, and the masks rely on
  // them too; any other layout gives null.
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;
  XGCValues values{};
  // Otherwise each copy from a pixmap would queue a NoExpose or GraphicsExpose event.
  values.graphics_exposures = False;
  GC copy = XCreateGC(display, drawable, GCGraphicsExposures, &values);
  values.function = GXand;
  GC bitand_ = XCreateGC(display, drawable, GCGraphicsExposures | GCFunction, &values);
  GC clip_and = XCreateGC(display, drawable, GCGraphicsExposures | GCFunction, &values);
  values.function = GXcopy;
  GC clip_copy = XCreateGC(display, drawable, GCGraphicsExposures, &values);
  GC clip_window = XCreateGC(display, drawable, GCGraphicsExposures, &values);
  return std::unique_ptr<XCanvas>(new XCanvas(display, drawable, visual, depth, copy, bitand_,
                                              clip_copy, clip_and, clip_window));
}

XCanvas::XCanvas(Display* display, Drawable drawable, Visual* visual, int depth, GC copy,
                 GC bitand_, GC clip_copy, GC clip_and, GC clip_window)
    : display_(display),
      drawable_(drawable),
      visual_(visual),
      depth_(depth),
      copy_(copy),
      and_(bitand_),
      clip_copy_(clip_copy),
      clip_and_(clip_and),
      clip_window_(clip_window) {
  // fill and compose send a foreground only when it differs from the cached one, so the GCs must
  // start out with the cached values.
  XSetForeground(display_, copy_, foreground_);
  XSetForeground(display_, and_, and_foreground_);
  XSetForeground(display_, clip_and_, and_foreground_);
}

XCanvas::~XCanvas() {
  release(scratch_);
  release(source_);
  XFreeGC(display_, clip_window_);
  XFreeGC(display_, clip_and_);
  XFreeGC(display_, clip_copy_);
  XFreeGC(display_, and_);
  XFreeGC(display_, copy_);
}

// Drops an area that is about to hold something else; a clipped step there would leave the foreign
// pixels standing between the ink.
void XCanvas::forget_shown(const PixelRect& rect) {
  const cairo_rectangle_int_t r{rect.x, rect.y, rect.width, rect.height};
  cairo_region_subtract_rectangle(shown_.get(), &r);
}

void XCanvas::set_clip_origin(GC gc, int x, int y, int& at_x, int& at_y) {
  if (x == at_x && y == at_y) return;
  at_x = x;
  at_y = y;
  XSetClipOrigin(display_, gc, x, y);
}

void XCanvas::release(Pixmap& pixmap) {
  if (pixmap) XFreePixmap(display_, pixmap);
  pixmap = 0;
}

void XCanvas::fill(const PixelRect& rect, std::uint32_t pixel) {
  if (rect.empty()) return;
  if (pixel != foreground_) {
    foreground_ = pixel;
    XSetForeground(display_, copy_, foreground_);
  }
  forget_shown(rect);
  XFillRectangle(display_, drawable_, copy_, rect.x, rect.y, static_cast<unsigned>(rect.width),
                 static_cast<unsigned>(rect.height));
}

void XCanvas::put_image(const Image& image, int x, int y, const PixelRect& part) {
  if (part.empty() || image.empty()) return;
  // compose returns false before it draws anything and keeps shown_ up to date itself; only the
  // fallback has to forget the area.
  if (compose(image, x, y, part)) return;
  forget_shown({x + part.x, y + part.y, part.width, part.height});
  put_pixels(drawable_, image, part, x + part.x, y + part.y);
}

void XCanvas::put_pixels(Drawable target, const Image& image, const PixelRect& part, int to_x,
                         int to_y) {
  // Only the rows asked for: the image may be far larger than the part.
  const std::uint32_t* first_row = image.row(part.y);
  XImage ximage{};
  ximage.width = image.width();
  ximage.height = part.height;
  ximage.format = ZPixmap;
  // Xlib only reads the data. The XImage borrows the pixels, so it must not go to XDestroyImage,
  // which would free them.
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
  // The source y is 0 because the data already starts at row part.y: for part {10, 20, 30, 5} the
  // copy begins at column 10 of row 20.
  XPutImage(display_, target, copy_, &ximage, part.x, 0, to_x, to_y,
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
  const PixelRect from{derived->x + part.x, derived->y + part.y, part.width, part.height};
  if (Intersect(from, {0, 0, source->width(), source->height()}) != from) return false;
  // Must come before the clip test: a fresh upload empties shown_ and replaces the clip
  // rectangles.
  const Pixmap pixels = source_pixmap(*source);
  const auto w = static_cast<unsigned>(part.width);
  const auto h = static_cast<unsigned>(part.height);
  // With x 100, part.x 10 and derived->x 40, source column 50 lands at 110, so the origin is 60.
  const int to_x = x + part.x, to_y = y + part.y;
  const unsigned long mask = derived->and_pixel & 0xFFFFFFu;
  // The source's top left, as the window sees it.
  const int origin_x = to_x - from.x, origin_y = to_y - from.y;
  const cairo_rectangle_int_t target{to_x, to_y, part.width, part.height};
  // Outside the ink the source is black, and black stays black under any mask. Where a step
  // already lies at this origin, only the ink can differ.
  const bool clip =
      origin_x == shown_x_ && origin_y == shown_y_ &&
      cairo_region_contains_rectangle(shown_.get(), &target) == CAIRO_REGION_OVERLAP_IN;
  if (mask == 0xFFFFFFu) {
    if (clip) set_clip_origin(clip_window_, origin_x, origin_y, clip_window_x_, clip_window_y_);
    XCopyArea(display_, pixels, drawable_, clip ? clip_window_ : copy_, from.x, from.y, w, h, to_x,
              to_y);
  } else {
    // Composed off screen, so the window never shows the unmasked copy. The
    // scratch pixmap takes the source's own places: one clip fits both.
    const Pixmap scratch = scratch_pixmap(source->width(), source->height());
    // For example, 0xFFC040 under mask 0xF0F0F0 becomes 0xF0C040. Both AND GCs share one cached
    // value, so they are set together.
    if (mask != and_foreground_) {
      and_foreground_ = mask;
      XSetForeground(display_, and_, and_foreground_);
      XSetForeground(display_, clip_and_, and_foreground_);
    }
    // When clipped, the scratch pixmap keeps old pixels between the ink; the last copy uses the
    // same clip and leaves them behind.
    XCopyArea(display_, pixels, scratch, clip ? clip_copy_ : copy_, from.x, from.y, w, h, from.x,
              from.y);
    XFillRectangle(display_, scratch, clip ? clip_and_ : and_, from.x, from.y, w, h);
    if (clip) set_clip_origin(clip_window_, origin_x, origin_y, clip_window_x_, clip_window_y_);
    XCopyArea(display_, scratch, drawable_, clip ? clip_window_ : copy_, from.x, from.y, w, h, to_x,
              to_y);
  }
  if (!clip) {
    // All of the target holds a step of the source now, black around the ink.
    if (origin_x != shown_x_ || origin_y != shown_y_) {
      // The region holds for a single origin, so a move starts it anew.
      shown_.reset(cairo_region_create());
      shown_x_ = origin_x;
      shown_y_ = origin_y;
    }
    cairo_region_union_rectangle(shown_.get(), &target);
  }
  return true;
}

Pixmap XCanvas::source_pixmap(const Image& source) {
  const auto identity = source.identity().lock();
  // The same image may have been given new pixels, so its version is compared as well as its
  // identity.
  if (source_ && source_identity_.lock() == identity && source_version_ == source.version() &&
      source_width_ == source.width() && source_height_ == source.height())
    return source_;
  if (source_width_ != source.width() || source_height_ != source.height()) {
    release(source_);
    source_width_ = source.width();
    source_height_ = source.height();
  }
  if (!source_)
    source_ = XCreatePixmap(display_, drawable_, static_cast<unsigned>(source_width_),
                            static_cast<unsigned>(source_height_), static_cast<unsigned>(depth_));
  put_pixels(source_, source, {0, 0, source.width(), source.height()}, 0, 0);
  // The ink, in the source's own pixels, for the clipped steps.
  std::vector<XRectangle> ink;
  // The casts fit because compose refuses sides above 8192. Without ink the list is empty, and the
  // server then clips away all output, so clipped steps of an all-black source draw nothing.
  for (const PixelRect& r : source.ink_cells().rects())
    ink.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                   static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
  for (GC gc : {clip_copy_, clip_and_, clip_window_})
    XSetClipRectangles(display_, gc, 0, 0, ink.data(), static_cast<int>(ink.size()), YXBanded);
  // Setting the rectangles also put the clip origins back to 0, 0. The two scratch GCs stay there,
  // as the scratch pixmap uses source coordinates.
  clip_window_x_ = clip_window_y_ = 0;
  // What the window shows came from the old pixels.
  shown_.reset(cairo_region_create());
  source_identity_ = identity;
  source_version_ = source.version();
  return source_;
}

// Grows but does not shrink: after 800 x 600, a request for 600 x 800 makes 800 x 800. The old
// contents are lost, which does no harm since compose fills what it copies out.
Pixmap XCanvas::scratch_pixmap(int width, int height) {
  if (scratch_ && width <= scratch_width_ && height <= scratch_height_) return scratch_;
  release(scratch_);
  scratch_width_ = std::max(width, scratch_width_);
  scratch_height_ = std::max(height, scratch_height_);
  scratch_ = XCreatePixmap(display_, drawable_, static_cast<unsigned>(scratch_width_),
                           static_cast<unsigned>(scratch_height_), static_cast<unsigned>(depth_));
  return scratch_;
}

}  // namespace toolkit::gtk
