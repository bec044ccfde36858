#pragma once
#include <string_view>

#include "toolkit/graphics/font.h"
#include "toolkit/graphics/image.h"
#include "toolkit/text/text_engine.h"

namespace toolkit::text::testing {

constexpr double kDpi = 96;

Font MakeFont(std::string_view name, float points);

// The text printed in black at (margin, margin) on a white image that is the
// measured block plus `margin` on every side.
Image RenderBlock(TextEngine& engine, const Font& font, std::string_view text, int margin = 0,
                  double dpi = kDpi);

}  // namespace toolkit::text::testing
