#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/graphics/image.h"
#include "toolkit/text/handles.h"

namespace toolkit::text::testing {

// A character's stretch of a column, top to bottom, in pixels; bottom exclusive.
struct Cell {
  int top = 0;
  int bottom = 0;
};

// A column drawn straight by HarfBuzz and Cairo, without the text engine:
// the yardstick for what a vertical-writing face should show.
struct ReferenceColumn {
  Image image;
  std::vector<Cell> cells;  // one per character of the text
};

// Draws reference columns in the installed faces, found through a fontconfig
// set-up of its own.
class ReferenceColumns {
 public:
  ReferenceColumns();

  // The text as the face sets it itself: shaped top to bottom (with its
  // `vert` alternates), the glyphs upright and centred on the column's
  // central line at column_width / 2. The image is column_width wide and
  // `height` high, black on white. Fails the test (gtest) when the face
  // cannot be loaded.
  ReferenceColumn Upright(std::string_view family, double pixel_size, std::u32string_view text,
                          int column_width, int height) const;

  // The text shaped along a horizontal line and turned a quarter turn
  // clockwise, so that it lies on its side reading down, its ideographic em
  // box (BASE, or HarfBuzz's fallback) centred on the column's central line.
  ReferenceColumn Sideways(std::string_view family, double pixel_size, std::u32string_view text,
                           int column_width, int height) const;

 private:
  FcConfigPtr config_;
};

}  // namespace toolkit::text::testing
