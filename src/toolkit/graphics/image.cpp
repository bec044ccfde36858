/*
 * Holds raster pixels in a Cairo surface and puts off writing them. fill() and a whole-image copy
 * in BitBlt() only note what is pending; surface() and row() call flush(), which writes it before
 * the pixels are seen. A lazy copy shares the source's surface, so own_pixels() replaces a lent
 * surface before it is written to. In-place changes go through modifying(), which raises the
 * version that cached ink and derivations are checked against. BitBlt() uses both to keep the
 * damage of a fade step small.
 */
#include "toolkit/graphics/image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace toolkit {

Image::Image(int width, int height, Color fill_color) { resize(width, height, fill_color); }

Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      uniform_(std::exchange(other.uniform_, std::nullopt)),
      fill_pending_(std::exchange(other.fill_pending_, false)),
      copy_pending_(std::exchange(other.copy_pending_, std::nullopt)),
      lent_(std::exchange(other.lent_, false)),
      damage_(std::move(other.damage_)),
      identity_(std::move(other.identity_)),
      derivation_(std::exchange(other.derivation_, std::nullopt)),
      version_(other.version_),
      ink_version_(std::exchange(other.ink_version_, std::nullopt)),
      ink_(std::move(other.ink_)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_words_(std::exchange(other.stride_words_, 0)) {
  // The identity holds a bare pointer to its image, so it must follow the move. The version stays
  // the same, so derivations from these pixels remain current.
  if (identity_) identity_->image = this;
}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
    uniform_ = std::exchange(other.uniform_, std::nullopt);
    fill_pending_ = std::exchange(other.fill_pending_, false);
    copy_pending_ = std::exchange(other.copy_pending_, std::nullopt);
    lent_ = std::exchange(other.lent_, false);
    damage_ = std::move(other.damage_);
    // Region's move assignment swaps, so this image's old damage is now in `other`.
    other.damage_.clear();
    // Whoever knew this image's pixels by its old identity learns they are gone.
    identity_ = std::move(other.identity_);
    if (identity_) identity_->image = this;
    derivation_ = std::exchange(other.derivation_, std::nullopt);
    // Counting goes on from ours: what was found for a version of the other
    // must not pass for one of ours.
    version_ = std::max(version_, other.version_) + 1;
    if (identity_) identity_->version = version_;
    ink_version_.reset();
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_words_ = std::exchange(other.stride_words_, 0);
  }
  return *this;
}

std::weak_ptr<const ImageIdentity> Image::identity() const {
  if (!identity_) identity_ = std::make_shared<ImageIdentity>(ImageIdentity{this, version_});
  return identity_;
}

// Forgets what was known of the pixels as a whole and makes whatever is keyed by the old version
// stale. A pending fill takes its colour from uniform_, so it must be written, cancelled or
// replaced when this runs.
void Image::modifying() {
  uniform_.reset();
  derivation_.reset();
  ++version_;
  if (identity_) identity_->version = version_;
}

namespace {
// The grid of ink_cells().
constexpr int kCell = 8;
}  // namespace

// Marks the 8 x 8 cells that hold ink, one row of cells at a time, and joins neighbours into runs.
// The result is kept until the version changes.
const Region& Image::ink_cells() const {
  if (ink_version_ == version_) return ink_;
  std::vector<PixelRect> cells;
  const int columns = (width_ + kCell - 1) / kCell;
  std::vector<std::uint8_t> inked(static_cast<std::size_t>(std::max(columns, 0)));
  for (int top = 0; top < height_; top += kCell) {
    std::fill(inked.begin(), inked.end(), 0);
    if (!uniform_ || (*uniform_ & 0xFFFFFFu) != 0) {
      for (int y = top; y < std::min(top + kCell, height_); ++y) {
        const std::uint32_t* p = row(y);
        for (int x = 0; x < width_; ++x)
          if (p[x] & 0xFFFFFFu) inked[static_cast<std::size_t>(x / kCell)] = 1;
      }
    }
    for (int c = 0; c < columns;) {
      if (!inked[static_cast<std::size_t>(c)]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < columns && inked[static_cast<std::size_t>(c)]) ++c;
      // Runs are cut to the image: at width 20 there are (20 + 7) / 8 = 3 columns, and a run of
      // the last two spans x 8 to 20, not 24.
      cells.push_back(
          Intersect({start * kCell, top, (c - start) * kCell, kCell}, {0, 0, width_, height_}));
    }
  }
  ink_.clear();
  ink_.add(cells);
  // Top and bottom of the ink in each column of cells, then runs of inked columns.
  std::vector<int> top(static_cast<std::size_t>(std::max(columns, 0)), height_);
  std::vector<int> bottom(top.size(), 0);
  for (const PixelRect& r : cells)
    for (int c = r.x / kCell; c < (r.x + r.width + kCell - 1) / kCell; ++c) {
      top[static_cast<std::size_t>(c)] = std::min(top[static_cast<std::size_t>(c)], r.y);
      bottom[static_cast<std::size_t>(c)] =
          std::max(bottom[static_cast<std::size_t>(c)], r.y + r.height);
    }
  ink_columns_.clear();
  for (int c = 0; c < columns;) {
    if (bottom[static_cast<std::size_t>(c)] == 0) {
      ++c;
      continue;
    }
    const int start = c;
    int t = height_, b = 0;
    for (; c < columns && bottom[static_cast<std::size_t>(c)] != 0; ++c) {
      t = std::min(t, top[static_cast<std::size_t>(c)]);
      b = std::max(b, bottom[static_cast<std::size_t>(c)]);
    }
    ink_columns_.push_back(
        Intersect({start * kCell, t, (c - start) * kCell, b - t}, {0, 0, width_, height_}));
  }
  ink_version_ = version_;
  return ink_;
}

const std::vector<PixelRect>& Image::ink_columns() const {
  ink_cells();
  return ink_columns_;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

// At most one of the two writes is pending: fill() cancels a copy, and a lazy copy in BitBlt()
// cancels a fill.
void Image::flush() const {
  if (!surface_) return;
  cairo_surface_flush(surface_);
  write_pending_fill();
  write_pending_copy();
}

// Copy on write for a lent surface. Pass false only when every pixel is about to be overwritten,
// since the new surface then does not get the old contents.
void Image::own_pixels(bool keep_contents) const {
  if (!lent_) return;
  lent_ = false;
  if (cairo_surface_get_reference_count(surface_) <= 1) return;  // given back
  cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  if (cairo_surface_status(own) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(own);
    // Still lent, so that a later writer tries again instead of writing into the borrower's
    // pixels.
    lent_ = true;
    throw std::bad_alloc();
  }
  if (keep_contents) {
    cairo_surface_flush(own);
    std::memcpy(cairo_image_surface_get_data(own), cairo_image_surface_get_data(surface_),
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) * height_);
    cairo_surface_mark_dirty(own);
  }
  cairo_surface_destroy(surface_);  // the borrower keeps the old pixels
  surface_ = own;
}

void Image::write_pending_copy() const {
  if (!copy_pending_) return;
  // The local reference keeps the source surface alive until its pixels are copied, even if the
  // source image is gone.
  const PendingCopy copy = std::move(*copy_pending_);
  copy_pending_.reset();
  own_pixels(false);
  cairo_surface_t* from = copy.from.get();
  const auto* source = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(from));
  const int source_stride = cairo_image_surface_get_stride(from) / 4;
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
  for (int y = 0; y < height_; ++y) {
    // Pixel (x, y) here is (x + copy.x, y + copy.y) there. BitBlt() clips before it notes a copy,
    // so the reads stay inside the source.
    const std::uint32_t* s =
        source + static_cast<std::ptrdiff_t>(y + copy.y) * source_stride + copy.x;
    std::uint32_t* d = data + static_cast<std::ptrdiff_t>(y) * stride_words_;
    if (copy.and_pixel == 0xFFFFFFFFu)
      std::memcpy(d, s, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
    else
      for (int x = 0; x < width_; ++x) d[x] = s[x] & copy.and_pixel;
  }
  cairo_surface_mark_dirty(surface_);
}

void Image::write_pending_fill() const {
  if (!fill_pending_) return;
  fill_pending_ = false;
  own_pixels(false);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
  for (int y = 0; y < height_; ++y)
    std::fill_n(data + static_cast<std::ptrdiff_t>(y) * stride_words_, width_, *uniform_);
  cairo_surface_mark_dirty(surface_);
}

cairo_surface_t* Image::surface() const {
  flush();
  own_pixels(true);  // Cairo may draw on it
  return surface_;
}

std::uint32_t* Image::row(int y) {
  // Flushing must come before modifying(), which forgets the colour that a pending fill has yet to
  // write.
  flush();
  own_pixels(true);
  modifying();  // the caller may write
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)) +
         static_cast<std::ptrdiff_t>(y) * stride_words_;
}

const std::uint32_t* Image::row(int y) const {
  flush();
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)) +
         static_cast<std::ptrdiff_t>(y) * stride_words_;
}

void Image::changed() { changed(PixelRect{0, 0, width_, height_}); }

void Image::changed(const PixelRect& within) {
  if (!surface_) return;
  modifying();
  cairo_surface_mark_dirty(surface_);
  damage_.add(Intersect(within, {0, 0, width_, height_}));
}

void Image::changed(const std::vector<PixelRect>& within) {
  if (!surface_) return;
  modifying();
  cairo_surface_mark_dirty(surface_);
  // These boxes are added unclipped and must lie within the image already; BitBlt() cuts them to
  // its block.
  damage_.add(within);
}

Color Image::pixel(int x, int y) const {
  if (!contains(x, y)) return 0;
  // Answers without writing a pending fill.
  if (uniform_) return FromPixel(*uniform_ & 0xFFFFFFu);
  return FromPixel(row(y)[x] & 0xFFFFFFu);
}

void Image::set_pixel(int x, int y, Color c) {
  if (!contains(x, y)) return;
  row(y)[x] = ToPixel(c);
  changed(PixelRect{x, y, 1, 1});
}

void Image::fill(Color c) {
  if (empty()) return;
  if (uniform_ == ToPixel(c)) return;  // every pixel has it already
  modifying();
  // Set after modifying(), which clears it.
  uniform_ = ToPixel(c);
  fill_pending_ = true;
  copy_pending_.reset();
  damage_.add(PixelRect{0, 0, width_, height_});
}

// Builds the new image aside and moves it in last, so a size too large or a surface that cannot be
// had leaves this one as it was. A side of 0 or less gives an empty image without a surface.
void Image::resize(int width, int height, Color fill_color) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (surface_ && width == width_ && height == height_) return;
  if (width > kMaxImageSide || height > kMaxImageSide)
    throw ImageTooLarge("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels");
  Image next;
  if (width > 0 && height > 0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      throw std::bad_alloc();
    }
    next.surface_ = s;
    next.width_ = width;
    next.height_ = height;
    next.stride_words_ = cairo_image_surface_get_stride(s) / 4;
    next.fill(fill_color);
    // When the new size lies within the old and the old image is not uniform, this only notes a
    // pending copy, which keeps the old surface alive past the move. Growing writes the fill
    // first, then the overlap over it.
    if (!empty()) BitBlt(next, 0, 0, width_, height_, *this, 0, 0, RasterOp::SrcCopy);
  }
  *this = std::move(next);
}

// A uniform source is applied as a value, a whole copy is put off, and the rest goes row by row.
// The derivation is set last, because marking a change clears it.
void BitBlt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy,
            RasterOp op) {
  if (w <= 0 || h <= 0 || dst.empty() || src.empty()) return;
  // Clip the block to both images at once.
  long long x0 = std::max({0LL, -static_cast<long long>(dx), -static_cast<long long>(sx)});
  // The limits are offsets into the block, in 64 bits so that the sums cannot overflow. With w =
  // 10, dx = -3 and sx = 2 in images 100 wide, x0 is 3 and x1 is 10: 7 columns land at left = 0.
  long long y0 = std::max({0LL, -static_cast<long long>(dy), -static_cast<long long>(sy)});
  long long x1 = std::min({static_cast<long long>(w), static_cast<long long>(dst.width()) - dx,
                           static_cast<long long>(src.width()) - sx});
  long long y1 = std::min({static_cast<long long>(h), static_cast<long long>(dst.height()) - dy,
                           static_cast<long long>(src.height()) - sy});
  if (x0 >= x1 || y0 >= y1) return;
  const auto n = static_cast<std::size_t>(x1 - x0);
  const int left = static_cast<int>(dx + x0);
  const int top = static_cast<int>(dy + y0);
  const bool whole = left == 0 && top == 0 && static_cast<int>(x1 - x0) == dst.width() &&
                     static_cast<int>(y1 - y0) == dst.height();
  const bool same = &dst == &src;
  // Writing the pixels forgets what they derive from; keep it for what follows.
  std::optional<Derivation> derived = dst.derivation_;
  // Null when there is no derivation or its source has changed since.
  const Image* derived_from = derived ? derived->current_source() : nullptr;
  const PixelRect block{left, top, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  // A block of S ANDed with a mask, copied over by the same block of S or
  // ANDed again, changes only where S has ink: a fade step.
  // A box a column of text: few to repaint, and a backend that composes the
  // step itself keeps to the ink within them.
  auto within_ink = [&](const Image& source, int offset_x, int offset_y) {
    // Source boxes are shifted into dst: with an offset of 16, a box at x = 24 falls at x = 8.
    std::vector<PixelRect> boxes = source.ink_columns();
    for (PixelRect& r : boxes)
      r = Intersect({r.x - offset_x, r.y - offset_y, r.width, r.height}, block);
    return boxes;
  };

  if (const auto u = src.uniform_pixel(); u && !same) {
    // A uniform source needs no reading: a mask colour or a cleared box.
    const std::uint32_t value = *u;
    // The copy is still unwritten, so masks are folded into it: 0xE0E0E0 and then 0xC0C0C0 end as
    // one AND with 0xC0C0C0.
    if (op == RasterOp::SrcAnd && whole && dst.copy_pending_) {
      dst.copy_pending_->and_pixel &= value;
    } else {
      for (long long yy = y0; yy < y1; ++yy) {
        std::uint32_t* d = dst.row(static_cast<int>(dy + yy)) + left;
        if (op == RasterOp::SrcCopy)
          std::fill_n(d, n, value);
        else
          for (std::size_t k = 0; k < n; ++k) d[k] &= value;
      }
    }
    if (op == RasterOp::SrcAnd && whole && derived_from) {
      // dst is black wherever the source is, so the ink boxes cover every change. changed() clears
      // derivation_, so the narrowed one is put back after it.
      dst.changed(within_ink(*derived_from, derived->x, derived->y));
      derived->and_pixel &= value;
      dst.derivation_ = std::move(derived);
    } else {
      dst.changed(block);
    }
    return;
  }

  if (op == RasterOp::SrcCopy && whole && !same) {
    // Every pixel comes from src: taken when something reads them.
    src.flush();
    // All of dst is replaced, so its own pending fill is void. The reference taken next, with
    // lent_, makes src move to a surface of its own before its next write.
    dst.fill_pending_ = false;
    dst.copy_pending_ = Image::PendingCopy{SurfaceRef(src.surface_), sx - dx, sy - dy, 0xFFFFFFFFu};
    src.lent_ = true;
  } else {
    for (long long i = 0; i < y1 - y0; ++i) {
      // Overlapping copies within one image go bottom-up when moving down.
      long long yy = (same && dy > sy) ? (y1 - 1 - i) : (y0 + i);
      const std::uint32_t* s = src.row(static_cast<int>(sy + yy)) + sx + x0;
      std::uint32_t* d = dst.row(static_cast<int>(dy + yy)) + left;
      if (op == RasterOp::SrcCopy) {
        std::memmove(d, s, n * sizeof(std::uint32_t));
      } else {
        for (std::size_t k = 0; k < n; ++k) d[k] &= s[k];
      }
    }
  }
  // dst held a masked form of this same block, and unmasking it changes only pixels that are not
  // black in src.
  if (op == RasterOp::SrcCopy && whole && derived_from == &src && derived->x == sx - dx &&
      derived->y == sy - dy)
    dst.changed(within_ink(src, derived->x, derived->y));
  else
    dst.changed(block);
  if (op == RasterOp::SrcCopy && whole && !same) {
    // dst(x, y) is src(x + sx - dx, y + sy - dy) now.
    const Derivation* chained = src.derivation_ ? &*src.derivation_ : nullptr;
    // If src is itself derived, dst is tied to the original: a chain at x = 8 copied with sx - dx
    // = 16 gives x = 24. When that original has changed since, dst gets no derivation.
    if (chained && chained->current_source()) {
      dst.derivation_ = Derivation{chained->source, chained->version, chained->x + sx - dx,
                                   chained->y + sy - dy, chained->and_pixel};
    } else if (!chained) {
      std::weak_ptr<const ImageIdentity> identity = src.identity();
      dst.derivation_ =
          Derivation{std::move(identity), src.version(), sx - dx, sy - dy, 0xFFFFFFFFu};
    }
  }
}

}  // namespace toolkit
