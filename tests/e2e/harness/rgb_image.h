#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A screenshot: 8-bit RGB pixels, row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // How many pixels differ from `c` by more than `tolerance` in any channel.
  std::size_t count_unlike(Rgb c, int tolerance = 0) const;
};

// Writes the image as PNG; throws HarnessError when it cannot.
void SavePng(const RgbImage& image, const std::filesystem::path& path);
// Reads a PNG a screenshot tool wrote; throws HarnessError when it cannot.
RgbImage LoadPng(const std::filesystem::path& path);

// Saves it as NAME.png in $SORAZUMI_ARTIFACTS when that is set; returns the
// path written, or empty.
std::filesystem::path SaveArtifact(const RgbImage& image, const std::string& name);

}  // namespace e2e
