#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "toolkit/graphics/canvas.h"
#include "toolkit/graphics/image.h"

namespace toolkit::gtk {

// Where a picture larger than a window lands on it, scaled down whole: the
// logical point (x, y) at (x * scale + dx, y * scale + dy) of the window.
struct ScaleTransform {
  double scale = 1;
  double dx = 0;
  double dy = 0;
  bool operator==(const ScaleTransform&) const = default;
  // Where a logical edge lands: rounded, so that rectangles that meet still
  // meet, and none overlaps another.
  int x(double logical) const;
  int y(double logical) const;
  PixelRect map(const PixelRect& logical) const;
};

// The scaled copies of the images painted through a ScaledCanvas, kept from
// one paint to the next: each is made once for as long as its image's pixels
// stay the same, once a saying.
class ScaledImages {
 public:
  ScaledImages() = default;
  ScaledImages(const ScaledImages&) = delete;
  ScaledImages& operator=(const ScaledImages&) = delete;

  struct Copy {
    std::weak_ptr<const ImageIdentity> source;
    std::uint64_t version = 0;
    ScaleTransform at;
    double left = 0, top = 0;  // the source's logical top left
    Image scaled;              // its top left at `origin` of the window
    int origin_x = 0, origin_y = 0;
    Image view;  // the block of `scaled` that a derived image shows
    Image mask;  // the grey it is ANDed with
  };
  // The copy of `source`, its top left at logical (left, top), made now if
  // there is none yet.
  Copy& copy_of(const Image& source, double left, double top, const ScaleTransform& at);
  // How many copies were ever made: what the cache spares.
  std::uint64_t made() const { return made_; }

 private:
  std::list<Copy> copies_;  // the last used first
  std::uint64_t made_ = 0;
};

// Paints onto `target` what is painted onto it, scaled by `at`. An image that
// is a block of another ANDed with a grey (a fade step) goes on as the same
// block of the other's scaled copy ANDed with the same grey, which `target`
// composes as it would at full size: a step costs what a full-size step
// costs, on fewer pixels. AND and scaling do not commute exactly; for the
// text of a saying the difference is in the antialiased edges only.
class ScaledCanvas final : public Canvas {
 public:
  ScaledCanvas(Canvas& target, const ScaleTransform& at, ScaledImages& copies)
      : target_(target), at_(at), copies_(copies) {}

  void fill(const PixelRect& rect, std::uint32_t pixel) override;
  void put_image(const Image& image, int x, int y, const PixelRect& part) override;

 private:
  Canvas& target_;
  ScaleTransform at_;
  ScaledImages& copies_;
};

}  // namespace toolkit::gtk
