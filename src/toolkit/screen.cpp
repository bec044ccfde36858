/*
 * Asks the backend for its screen again on each call and turns pixel sizes into twips.
 */
#include "toolkit/screen.h"

namespace toolkit {

namespace {
// A dpi of zero or less counts as 96, which gives 1440 / 96 = 15 twips a pixel.
float twips_per_pixel(double dpi) { return static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0)); }
}  // namespace

float Screen::Width() const { return backend_.screen().width_px * TwipsPerPixelX(); }
float Screen::Height() const { return backend_.screen().height_px * TwipsPerPixelY(); }
float Screen::TwipsPerPixelX() const { return twips_per_pixel(backend_.screen().dpi_x); }
float Screen::TwipsPerPixelY() const { return twips_per_pixel(backend_.screen().dpi_y); }
bool Screen::scales_to_fit() const { return backend_.screen().scales_to_fit; }
double Screen::text_dpi() const {
  const double dpi = backend_.screen().dpi_y;
  return dpi > 0 ? dpi : 96.0;
}

}  // namespace toolkit
