/*
 * Measures and compares dark text on white images for the text tests. Darkness turns one pixel
 * into a weight from 0 to 1, FindInk sums those weights into a box, a mass and a centroid, and
 * InkSimilarity lines up two such boxes to compare shapes. The turning and mirroring helpers
 * return new images and leave their input as it was.
 */
#include "ink.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace toolkit::text::testing {

double Darkness(const Image& image, int x, int y) {
  // Outside the image counts as white, so InkSimilarity may read past the edges.
  if (!image.contains(x, y)) return 0;
  const Color c = image.pixel(x, y);
  const int r = c & 0xFF;
  const int g = (c >> 8) & 0xFF;
  const int b = (c >> 16) & 0xFF;
  // The darkest channel decides: pure red weighs 1.0 just like black, and (255, 255, 204) weighs 1
  // - 204/255 = 0.2.
  return 1.0 - std::min({r, g, b}) / 255.0;
}

Ink FindInk(const Image& image, int x0, int y0, int x1, int y1, double threshold) {
  Ink ink;
  // The box starts inside out, so the first dark pixel sets all four sides. If none passes the
  // threshold, empty() holds and the box is zeroed at the end, though mass and centroid may still
  // be set by faint pixels.
  ink.left = x1;
  ink.top = y1;
  ink.right = x0;
  ink.bottom = y0;
  double sx = 0;
  double sy = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) {
      const double d = Darkness(image, x, y);
      if (d <= 0) continue;
      ink.mass += d;
      // Weighs by the pixel's centre: a lone black pixel at x = 3 has its centroid at 3.5.
      sx += d * (x + 0.5);
      sy += d * (y + 0.5);
      if (d > threshold) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
  }
  if (ink.mass > 0) {
    ink.cx = sx / ink.mass;
    ink.cy = sy / ink.mass;
  }
  if (ink.empty()) ink.left = ink.top = ink.right = ink.bottom = 0;
  return ink;
}

Ink FindInk(const Image& image, double threshold) {
  return FindInk(image, 0, 0, image.width(), image.height(), threshold);
}

Image TurnClockwise(const Image& image) {
  Image turned(image.height(), image.width(), 0xFFFFFF);
  for (int y = 0; y < image.height(); ++y) {
    const std::uint32_t* source = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
      // Row y becomes column height - 1 - y, so the top row of an image 2 pixels high ends up in
      // column 1, on the right.
      turned.row(x)[image.height() - 1 - y] = source[x];
    }
  }
  turned.changed();
  return turned;
}

Image MirrorHorizontally(const Image& image) {
  Image mirrored(image.width(), image.height(), 0xFFFFFF);
  for (int y = 0; y < image.height(); ++y) {
    const std::uint32_t* source = image.row(y);
    std::uint32_t* target = mirrored.row(y);
    for (int x = 0; x < image.width(); ++x) target[image.width() - 1 - x] = source[x];
  }
  mirrored.changed();
  return mirrored;
}

double InkSimilarity(const Image& a, const Image& b) {
  const Ink ia = FindInk(a);
  const Ink ib = FindInk(b);
  // Two blank images score 0 as well, not 1.
  if (ia.empty() || ib.empty()) return 0;
  double best = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      double both = 0;
      double either = 0;
      const int w = std::max(ia.width(), ib.width()) + 2;
      const int h = std::max(ia.height(), ib.height()) + 2;
      for (int y = -1; y < h; ++y) {
        for (int x = -1; x < w; ++x) {
          const double da = Darkness(a, ia.left + x, ia.top + y);
          const double db = Darkness(b, ib.left + x + dx, ib.top + y + dy);
          // Shared darkness over combined darkness: where one pixel weighs 0.5 and the other 1.0,
          // they add 0.5 to both and 1.0 to either.
          both += std::min(da, db);
          either += std::max(da, db);
        }
      }
      if (either > 0) best = std::max(best, both / either);
    }
  }
  return best;
}

void SaveArtifact(const Image& image, std::string_view name) {
  const char* folder = std::getenv("SORAZUMI_ARTIFACTS");
  if (!folder || !*folder || image.empty()) return;
  std::filesystem::create_directories(folder);
  const std::string path = (std::filesystem::path(folder) / (std::string(name) + ".png")).string();
  image.row(0);  // flushes Cairo's view of the pixels
  cairo_surface_write_to_png(image.surface(), path.c_str());
}

}  // namespace toolkit::text::testing
