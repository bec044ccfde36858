#pragma once
#include <cairo.h>
#include <hb.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "toolkit/text/font_set.h"
#include "toolkit/text/text_engine.h"

namespace toolkit::text {

// Glyphs of one face in one orientation, placed in pixels relative to the
// block's top-left corner.
struct GlyphRun {
  const SizedFace* face = nullptr;
  bool turned = false;
  std::vector<cairo_glyph_t> glyphs;
};

// An underline or a strike-out stroke.
struct Stroke {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A block of text shaped and placed, ready to measure and draw.
struct Layout {
  std::vector<GlyphRun> runs;
  std::vector<Stroke> strokes;
  TextExtent extent;
  int line_height = 0;
};

struct Decorations {
  bool underline = false;
  bool strikeout = false;
};

// How much of a text a layout takes: what lies farther from the block's
// top-left corner than kLayoutMaxLength pixels along a line or across the
// lines, and the characters past the first kLayoutMaxCodePoints, are not laid
// out, and the block's extent is that of what is. No screen shows more of a
// block drawn centred on it, and a saying of any size is laid out in bounded
// time and memory.
inline constexpr double kLayoutMaxLength = 1 << 19;
inline constexpr std::size_t kLayoutMaxCodePoints = std::size_t{1} << 18;

// How many bytes from the start of a text a layout can take in, in any font:
// the text cut there lays out as the whole does. A caller that keeps a text
// of any size need hand on no more than these.
std::size_t LayoutReach(std::string_view text);

// Lays out UTF-8 text (lines broken at CR LF) in the font set, as far as the
// bounds above. Every line starts
// at the block's left edge, moved right only as far as ink that overhangs to
// the left needs. Horizontal faces shape left to right; vertical-writing faces
// set turned items top to bottom, each turned a quarter turn counter-clockwise,
// and centre the em box of the others on the line. `buffer` is scratch space.
Layout LayOut(FontSet& fonts, std::string_view text, Decorations decorations, hb_buffer_t* buffer);

}  // namespace toolkit::text
