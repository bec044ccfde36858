/*
 * Compares screenshot pixels with a colour and moves images between packed RGB triples and PNG
 * files through cairo. Cairo keeps each pixel in a 32-bit word and may pad its rows, so saving and
 * loading both convert row by row using the surface's stride.
 */
#include "e2e/harness/rgb_image.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "e2e/harness/harness_error.h"

namespace e2e {

namespace {

// Lets unique_ptr release the surface on every way out, the throwing ones included.
struct DestroySurface {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

}  // namespace

// Channels are promoted to int before subtracting, so a difference may be negative. One equal to
// the tolerance still counts as alike.
std::size_t RgbImage::count_unlike(Rgb c, int tolerance) const {
  std::size_t n = 0;
  for (const Rgb& p : pixels)
    if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance ||
        std::abs(p.b - c.b) > tolerance)
      ++n;
  return n;
}

void SavePng(const RgbImage& image, const std::filesystem::path& path) {
  std::unique_ptr<cairo_surface_t, DestroySurface> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height));
  // Cairo reports failure through the surface's status, not through a null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw HarnessError("cannot make a surface for " + path.string());
  // Direct access to the pixels needs a flush before it and a dirty mark after it, so that cairo
  // does not work from stale contents.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.at(x, y);
      // Red goes in bits 16 to 23: 0x11, 0x22, 0x33 make 0x00112233.
      row[x] = (std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b;
    }
  }
  cairo_surface_mark_dirty(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw HarnessError("cannot write " + path.string());
}

RgbImage LoadPng(const std::filesystem::path& path) {
  std::unique_ptr<cairo_surface_t, DestroySurface> surface(
      cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw HarnessError("cannot read the picture " + path.string());
  RgbImage image;
  image.width = cairo_image_surface_get_width(surface.get());
  image.height = cairo_image_surface_get_height(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = row[x];
      // The casts keep the low eight bits, which drops any alpha: 0xFF112233 shifted by 16 is
      // 0xFF11, and red becomes 0x11.
      image.pixels[static_cast<std::size_t>(y) * image.width + x] =
          Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
              static_cast<std::uint8_t>(p)};
    }
  }
  return image;
}

std::filesystem::path SaveArtifact(const RgbImage& image, const std::string& name) {
  const char* dir = std::getenv("SORAZUMI_ARTIFACTS");
  // An empty variable counts as unset. Otherwise the folder is made if needed, and an existing
  // picture of that name is replaced.
  if (!dir || !*dir) return {};
  std::filesystem::create_directories(dir);
  std::filesystem::path path = std::filesystem::path(dir) / (name + ".png");
  SavePng(image, path);
  return path;
}

}  // namespace e2e
