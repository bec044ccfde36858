#include "toolkit/text/layout.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "toolkit/text/itemize.h"

namespace toolkit::text {
namespace {

constexpr double kUnit = SizedFace::kUnitsPerPixel;
// The bytes of one line looked at: beyond what the code points can take, and
// within the 32-bit offsets ICU reads them with.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 30;

// The lines of a text, at most `max_lines` of them: the rest is not looked at.
std::vector<std::string_view> SplitLines(std::string_view text, std::size_t max_lines) {
  std::vector<std::string_view> lines;
  while (lines.size() < max_lines) {
    const std::size_t end = text.find("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return lines;
}

// Code points of a line, at most `max_code_points` from its start; malformed
// UTF-8 becomes U+FFFD and control characters (a lone CR or LF, tabs) draw
// nothing.
std::u32string Decode(std::string_view line, std::size_t max_code_points) {
  std::u32string out;
  out.reserve(std::min(line.size(), max_code_points));
  const auto* s = reinterpret_cast<const uint8_t*>(line.data());
  // Four bytes at most a code point: no more of a longer line is read.
  const auto length = static_cast<int32_t>(
      std::min<std::size_t>({line.size(), max_code_points * 4, kMaxLineBytes}));
  for (int32_t i = 0; i < length && out.size() < max_code_points;) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(s, i, length, c);
    if (u_charType(c) == U_CONTROL_CHAR) continue;
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

// How far Decode reads into a line for `max_code_points`: the bytes it looks
// at, and how many code points it takes from them.
struct LineReach {
  std::size_t bytes = 0;
  std::size_t code_points = 0;
};

LineReach ReachIntoLine(std::string_view line, std::size_t max_code_points) {
  LineReach reach;
  const auto* s = reinterpret_cast<const uint8_t*>(line.data());
  const auto length = static_cast<int32_t>(
      std::min<std::size_t>({line.size(), max_code_points * 4, kMaxLineBytes}));
  int32_t i = 0;
  while (i < length && reach.code_points < max_code_points) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(s, i, length, c);
    if (u_charType(c) != U_CONTROL_CHAR) ++reach.code_points;
  }
  reach.bytes = static_cast<std::size_t>(i);
  return reach;
}

// Span of ink along one axis, in pixels of the block.
struct Span {
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  void Add(double x) {
    left = std::min(left, x);
    right = std::max(right, x);
  }
};

// Adds the ink of one glyph with its origin at (x, y) to the spans: its
// outline box, grown by what emboldening adds, through the face's turn and shear.
void AddInk(const SizedFace& face, hb_codepoint_t glyph, bool turned, double x, double y,
            Span& span, Span& rows) {
  hb_glyph_extents_t extents{};
  if (!hb_font_get_glyph_extents(face.hb_font(), glyph, &extents)) return;
  if (extents.width == 0 || extents.height == 0) return;
  const double reach = face.embolden_reach();
  // Cairo's glyph space: y points down.
  const double left = extents.x_bearing / kUnit - reach;
  const double right = (extents.x_bearing + extents.width) / kUnit + reach;
  const double top = -extents.y_bearing / kUnit - reach;
  const double bottom = -(extents.y_bearing + extents.height) / kUnit + reach;
  const cairo_matrix_t shape = face.shape(turned);
  for (double gx : {left, right}) {
    for (double gy : {top, bottom}) {
      double dx = gx;
      double dy = gy;
      cairo_matrix_transform_distance(&shape, &dx, &dy);
      span.Add(x + dx);
      rows.Add(y + dy);
    }
  }
}

// Where the baseline of a line lies: the face's ascent-plus-descent box is
// centred in the line box, the rounding's spare pixels split above and below.
double Baseline(const FontSet& fonts, double top) {
  const SizedFace& primary = fonts.primary();
  return top + (fonts.line_height() - primary.ascent() - primary.descent()) / 2 + primary.ascent();
}

// Where the baseline of glyphs lying on their side in a vertical-writing font
// lies: their face's em box centred on the line's centre line, as upright
// glyphs are and as HarfBuzz sets a rotated run. One place for every run of
// the face, descenders or not, so that a word reads along one line.
double SidewaysBaseline(const SizedFace& face, double top, int line_height) {
  return top + line_height / 2.0 + face.em_box_centre();
}

struct LineResult {
  double advance = 0;  // pen position at the end of the line
  Span ink;
  Span ink_rows;
};

LineResult LayOutLine(FontSet& fonts, std::u32string_view line, double top, hb_buffer_t* buffer,
                      std::vector<GlyphRun>& runs) {
  LineResult result;
  const double baseline = Baseline(fonts, top);
  // Turned glyphs hang from their vertical origin on the line's centre line.
  const double centre = top + fonts.line_height() / 2.0;
  hb_language_t japanese = hb_language_from_string("ja", -1);

  double pen = 0;  // along the line, in pixels
  for (const Item& item : Itemize(line, fonts)) {
    if (pen >= kLayoutMaxLength) break;  // no screen shows more of the line
    SizedFace& face = *item.choice.face;
    const bool turned = item.choice.turned;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(line.data()),
                        static_cast<int>(line.size()), static_cast<unsigned>(item.start),
                        static_cast<int>(item.length));
    hb_direction_t direction = HB_DIRECTION_TTB;
    if (!turned) {
      direction = hb_script_get_horizontal_direction(item.script);
      if (direction == HB_DIRECTION_INVALID) direction = HB_DIRECTION_LTR;
    }
    hb_buffer_set_direction(buffer, direction);
    hb_buffer_set_script(buffer, item.script);
    hb_buffer_set_language(buffer, japanese);
    hb_shape(face.hb_font(), buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const double run_baseline =
        fonts.vertical() && !turned ? SidewaysBaseline(face, top, fonts.line_height()) : baseline;
    GlyphRun run{&face, turned, {}};
    run.glyphs.reserve(count);
    double across = 0;  // a turned run's pen across the line (x of the vertical layout)
    for (unsigned i = 0; i < count && pen < kLayoutMaxLength; ++i) {
      double x = 0;
      double y = 0;
      // Whole pixels: Cairo puts image glyphs on whole pixels anyway, and the
      // ink measured here is then the ink drawn.
      if (turned) {
        x = std::round(pen - pos[i].y_offset / kUnit);
        y = std::round(centre - across - pos[i].x_offset / kUnit);
        pen -= pos[i].y_advance / kUnit;
        across += pos[i].x_advance / kUnit;
      } else {
        x = std::round(pen + pos[i].x_offset / kUnit);
        y = std::round(run_baseline - pos[i].y_offset / kUnit);
        pen += pos[i].x_advance / kUnit;
      }
      // Only glyphs on their side may reach past the line box: the others
      // stand within the face's ascent and descent, or the em box.
      Span rows;
      AddInk(face, info[i].codepoint, turned, x, y, result.ink,
             fonts.vertical() && !turned ? result.ink_rows : rows);
      run.glyphs.push_back(cairo_glyph_t{info[i].codepoint, x, y});
    }
    if (!run.glyphs.empty()) {
      if (!runs.empty() && runs.back().face == run.face && runs.back().turned == run.turned) {
        runs.back().glyphs.insert(runs.back().glyphs.end(), run.glyphs.begin(), run.glyphs.end());
      } else {
        runs.push_back(std::move(run));
      }
    }
  }
  result.advance = pen;
  return result;
}

// A stroke `offset` pixels above the baseline, kept inside the line box.
Stroke MakeStroke(double width, double line_top, int line_height, double baseline, double offset,
                  double size) {
  const double height = std::clamp(std::round(size), 1.0, static_cast<double>(line_height));
  const double y =
      std::clamp(std::round(baseline - offset), line_top, line_top + line_height - height);
  return Stroke{0, y, width, height};
}

}  // namespace

std::size_t LayoutReach(std::string_view text) {
  // As LayOut walks the text, without a font: each line as far as Decode
  // reads it, until the code points run out. The limit on lines depends on
  // the font's line height: it is left to LayOut.
  std::size_t code_points_left = kLayoutMaxCodePoints;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? end : end - start);
    const LineReach reach = ReachIntoLine(line, code_points_left);
    code_points_left -= reach.code_points;
    if (code_points_left == 0) return start + reach.bytes;
    if (end == std::string_view::npos) return text.size();
    start = end + 2;
  }
}

Layout LayOut(FontSet& fonts, std::string_view text, Decorations decorations, hb_buffer_t* buffer) {
  Layout layout;
  layout.line_height = fonts.line_height();
  const SizedFace& primary = fonts.primary();
  double right = 0;
  double left = 0;
  // Ink of glyphs on their side above the block's top and at its lowest; a
  // descender of one line reaching into the next stays inside the block.
  double above = 0;
  double lowest = 0;
  int line_count = 0;
  std::vector<double> advances;
  // A text of any size is laid out in bounded time and memory: only as many
  // lines as the tallest block holds, and only as many characters in all as
  // the largest screen could show.
  const std::size_t max_lines = static_cast<std::size_t>(
      std::max(1.0, std::floor(kLayoutMaxLength / std::max(1, layout.line_height))));
  std::size_t code_points_left = kLayoutMaxCodePoints;
  for (std::string_view line : SplitLines(text, max_lines)) {
    if (code_points_left == 0) break;
    const double top = static_cast<double>(line_count) * layout.line_height;
    const std::u32string decoded = Decode(line, code_points_left);
    code_points_left -= decoded.size();
    const LineResult result = LayOutLine(fonts, decoded, top, buffer, layout.runs);
    right = std::max({right, result.advance, result.ink.right});
    left = std::min(left, result.ink.left);
    above = std::max(above, -result.ink_rows.left);
    lowest = std::max(lowest, result.ink_rows.right);
    advances.push_back(result.advance);
    ++line_count;
  }

  // Ink left of the start (a leaning italic, a negative bearing) moves every
  // line right by the same amount, so the lines still start together.
  const double shift = std::ceil(-left);
  // Ink beyond the outer lines (a descender lying on its side in the last
  // column) widens the block there, so that the whole of it is printed.
  const double drop = std::ceil(above - 1e-6);
  if (shift > 0 || drop > 0) {
    for (GlyphRun& run : layout.runs) {
      for (cairo_glyph_t& glyph : run.glyphs) {
        glyph.x += shift;
        glyph.y += drop;
      }
    }
  }

  for (int i = 0; i < line_count; ++i) {
    const double width = std::round(advances[static_cast<std::size_t>(i)]);
    if (width <= 0) continue;
    const double top = static_cast<double>(i) * layout.line_height + drop;
    const double baseline = Baseline(fonts, top);
    if (decorations.underline) {
      layout.strokes.push_back(MakeStroke(width, top, layout.line_height, baseline,
                                          primary.underline_offset(), primary.underline_size()));
    }
    if (decorations.strikeout) {
      layout.strokes.push_back(MakeStroke(width, top, layout.line_height, baseline,
                                          primary.strikeout_offset(), primary.strikeout_size()));
    }
  }
  for (Stroke& stroke : layout.strokes) stroke.x += shift;

  layout.extent.width = static_cast<int>(std::ceil(right + shift - 1e-6));
  const double below = lowest - line_count * layout.line_height;
  layout.extent.height = line_count * layout.line_height +
                         static_cast<int>(drop + std::max(0.0, std::ceil(below - 1e-6)));
  return layout;
}

}  // namespace toolkit::text
