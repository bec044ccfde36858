#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/graphics/image.h"
#include "toolkit/text/handles.h"

namespace toolkit::text::testing {

// A character's stretch of a column, top to bottom, in pixels; bottom exclusive.
struct Cell {
  int top = 0;
  int bottom = 0;
};

// How a character stands in a column of vertical text.
enum class Stance {
  kUpright,   // shaped top to bottom as HarfBuzz sets it, with the face's `vert` forms
  kSideways,  // shaped along a line and lying on its side, reading down
};

// A column drawn straight by HarfBuzz and Cairo, without the text engine:
// the yardstick for what a vertical-writing face should show.
struct ReferenceColumn {
  Image image;
  std::vector<Cell> cells;         // one per character of the text
  std::vector<Stance> stances;     // one per character of the text
  std::vector<std::string> faces;  // the family that drew each character
};

// Draws reference columns in the installed faces, found through a fontconfig
// set-up of its own. Columns are column_width wide and `height` high, black on
// white, their central line at column_width / 2. Each fails the test (gtest)
// when a face cannot be loaded.
class ReferenceColumns {
 public:
  ReferenceColumns();

  // The text as a Japanese vertical setting of the face gives it, with the
  // orientation of Unicode's vertical text (UAX #50): U and Tu characters
  // upright, in the face's vertical form where it has one; Tr characters
  // upright in the face's vertical form where that form's outline is the
  // character's turned a quarter turn, else lying on their side; R characters
  // always on their side. A character the face lacks is drawn by the face
  // fontconfig offers Japanese text for it.
  // Upright glyphs are centred on the central line; glyphs on their side have
  // their ideographic em box (BASE, or HarfBuzz's fallback) centred on it.
  ReferenceColumn AsTheFaceSetsIt(std::string_view family, double pixel_size,
                                  std::u32string_view text, int column_width, int height) const;

  // The whole text shaped along a line and lying on its side, reading down.
  // `centre` is where the central line lies across the column, column_width / 2
  // when negative.
  ReferenceColumn Sideways(std::string_view family, double pixel_size, std::u32string_view text,
                           int column_width, int height, double centre = -1) const;

  // How the face (or its stand-in) sets c in a vertical line.
  Stance StanceOf(std::string_view family, char32_t c) const;
  // How the face in that font file sets c, shaped in the script.
  Stance StanceInFace(const std::string& file, int index, char32_t c, hb_script_t script);

 private:
  struct FaceFile {
    std::string file;
    int index = 0;
    std::string family;
  };
  FaceFile FileFor(std::string_view family, char32_t c) const;
  ReferenceColumn Draw(std::string_view family, double pixel_size, std::u32string_view text,
                       int column_width, int height, bool all_sideways, double centre) const;

  FcConfigPtr config_;
  std::map<std::pair<std::string, int>, HbFontPtr> loaded_;
};

}  // namespace toolkit::text::testing
