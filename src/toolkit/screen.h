#pragma once
#include "toolkit/backend.h"

namespace toolkit {

// The screen in twips (1/1440 inch) and its twips-per-pixel factors.
class Screen {
 public:
  explicit Screen(const Backend& backend) : backend_(backend) {}

  float Width() const;
  float Height() const;
  float TwipsPerPixelX() const;
  float TwipsPerPixelY() const;
  // The resolution text is measured at (vertical dots per inch).
  // Whether a picture larger than the screen is shown whole, scaled down.
  bool scales_to_fit() const;
  double text_dpi() const;

 private:
  const Backend& backend_;
};

}  // namespace toolkit
