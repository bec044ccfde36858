/*
 * Converts between RGB colours and hue, luminance and saturation in whole numbers. Most divisions
 * add half the divisor first so that they round to nearest. Because both scales are coarse,
 * converting there and back need not give the same colour, so a caller that wants to keep its
 * values must hold on to them.
 */
#include "toolkit/common_dialogs/color_space.h"

#include <algorithm>

namespace toolkit {

namespace {

constexpr int kRgbMax = 255;
// A grey has no hue; it shows as the one of blue.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

int Red(Color c) { return static_cast<int>(c & 0xFF); }
int Green(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// Gives one channel, on the 0 to 240 scale, at a point of the hue circle: rising from n1 to n2
// over the first sixth, n2 up to the half, falling back to n1 by two thirds, then n1.
int HueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3)
    return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
  return n1;
}

}  // namespace

Hls ToHls(Color rgb) {
  const int r = Red(rgb), g = Green(rgb), b = Blue(rgb);
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  Hls hls;
  hls.luminance = ((max + min) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  // A grey leaves here with saturation 0; going on would divide by a spread of 0.
  if (max == min) {
    hls.hue = kUndefinedHue;
    return hls;
  }
  const int spread = max - min;
  if (hls.luminance <= kHlsMax / 2)
    hls.saturation = (spread * kHlsMax + (max + min) / 2) / (max + min);
  else
    hls.saturation = (spread * kHlsMax + (2 * kRgbMax - max - min) / 2) / (2 * kRgbMax - max - min);
  // How far each channel lies below the largest, in steps of up to 40, a sixth of the circle. Pure
  // red gives 0, 40, 40 and so hue 40 - 40 = 0.
  const int dr = ((max - r) * (kHlsMax / 6) + spread / 2) / spread;
  const int dg = ((max - g) * (kHlsMax / 6) + spread / 2) / spread;
  const int db = ((max - b) * (kHlsMax / 6) + spread / 2) / spread;
  int hue = 0;
  if (r == max)
    hue = db - dg;
  else if (g == max)
    hue = kHlsMax / 3 + dr - db;
  else
    hue = kHlsMax * 2 / 3 + dg - dr;
  // Reds leaning to blue come out negative: red 255, green 0, blue 128 gives 20 - 40 = -20, which
  // becomes 220.
  if (hue < 0) hue += kHlsMax;
  if (hue >= kHlsMax) hue -= kHlsMax;
  hls.hue = hue;
  return hls;
}

Color FromHls(Hls hls) {
  // The second addition and remainder bring a negative hue into range: -80 becomes 160.
  const int hue = ((hls.hue % kHlsMax) + kHlsMax) % kHlsMax;
  const int lum = std::clamp(hls.luminance, 0, kHlsMax);
  const int sat = std::clamp(hls.saturation, 0, kHlsMax);
  int r = 0, g = 0, b = 0;
  if (sat == 0) {
    r = g = b = (lum * kRgbMax) / kHlsMax;
  } else {
    const int n2 = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                      : lum + sat - ((lum * sat) + kHlsMax / 2) / kHlsMax;
    // n1 and n2 are the lowest and highest channel levels and lie evenly about the luminance.
    // Luminance 120 at saturation 240 gives n2 = 240 and n1 = 0, so hue 0 yields pure red.
    const int n1 = 2 * lum - n2;
    auto channel = [&](int h) {
      return std::clamp((HueToRgb(n1, n2, h) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
    };
    r = channel(hue + kHlsMax / 3);
    g = channel(hue);
    b = channel(hue - kHlsMax / 3);
  }
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

}  // namespace toolkit
