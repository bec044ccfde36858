/*
 * Builds unstyled fonts and renders text blocks for the tests, measuring with the same engine,
 * font and resolution before printing so that the image fits the text.
 */
#include "render.h"

#include <string>

namespace toolkit::text::testing {

Font MakeFont(std::string_view name, float points) {
  Font font;
  font.Name = std::string(name);
  font.Size = points;
  return font;
}

Image RenderBlock(TextEngine& engine, const Font& font, std::string_view text, int margin,
                  double dpi) {
  const TextExtent extent = engine.measure(font, text, dpi);
  Image image(extent.width + 2 * margin, extent.height + 2 * margin, 0xFFFFFF);
  engine.print(image, margin, margin, font, 0x000000, text, dpi);
  return image;
}

}  // namespace toolkit::text::testing
