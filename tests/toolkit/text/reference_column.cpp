/*
 * Draws short texts as vertical columns directly with fontconfig, HarfBuzz and Cairo, so that
 * tests have a picture to hold the text engine's output against. For each character a font file is
 * found, a face is loaded at the wanted size, and the character's Unicode orientation, with its
 * glyph outlines where that leaves the matter open, settles whether it stands or lies. Neighbours
 * of one face and one stance are then shaped as a run, measured once to find where the ink starts,
 * and drawn in a second pass over the same shaped buffers. A face that cannot be loaded is
 * reported as a gtest failure, and the caller still gets a value back.
 */
#include "reference_column.h"

#include <gtest/gtest.h>
#include <hb-ot.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace toolkit::text::testing {
namespace {

constexpr double kUnit = 64.0;  // HarfBuzz positions in 1/64 pixel

// The string fontconfig hands out belongs to the pattern, so it is copied here. Only the first
// family name is read, and a pattern without one gives an empty string.
std::string FamilyOf(FcPattern* pattern) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(family);
}

bool Holds(FcPattern* pattern, char32_t c) {
  FcCharSet* charset = nullptr;
  return FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) == FcResultMatch &&
         FcCharSetHasChar(charset, c);
}

// Only an exact "ja" counts: FcLangSetHasLang also has a weaker answer for the same language in
// another territory, and that is refused.
bool Japanese(FcPattern* pattern) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// A query ready for matching: fontconfig expects the configuration's substitutions first and the
// defaults filled in after them. The pattern keeps its own copy of the family name, so the
// temporary string may go at once.
FcPatternPtr FamilyPattern(FcConfig* config, std::string_view family, bool japanese) {
  FcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (japanese) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

// One face at one size, for HarfBuzz and for Cairo, rendered as the engine
// renders (antialiased, unhinted) so that only placement can differ.
struct ReferenceFace {
  ReferenceFace(const std::string& file, int index, double pixel_size) {
    HbBlobPtr blob(hb_blob_create_from_file_or_fail(file.c_str()));
    // Leaves every member null, which ok() reports as a failure; an empty file name ends here too.
    if (!blob) return;
    HbFacePtr face(hb_face_create(blob.get(), static_cast<unsigned>(index)));
    // The font keeps its own reference to the face, and the face to the blob, so both local
    // handles may be released when the constructor returns.
    font.reset(hb_font_create(face.get()));
    // Positions come back in the unit of this scale: 12 pixels give 768, so an advance of 768
    // divided by kUnit is 12 pixels again.
    const int scale = static_cast<int>(std::lround(pixel_size * kUnit));
    hb_font_set_scale(font.get(), scale, scale);

    // The em box a glyph on its side is centred by, in pixels above the baseline.
    const hb_tag_t han = HB_TAG('h', 'a', 'n', 'i');
    const hb_tag_t japanese = HB_TAG('J', 'A', 'N', ' ');
    hb_position_t bottom = 0;
    hb_position_t top = 0;
    hb_ot_layout_get_baseline_with_fallback(font.get(),
                                            HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                            HB_DIRECTION_LTR, han, japanese, &bottom);
    hb_ot_layout_get_baseline_with_fallback(font.get(),
                                            HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                                            HB_DIRECTION_LTR, han, japanese, &top);
    // At 12 pixels a box from -92 to 676 has its middle at 292, or 4.5625 pixels above the
    // baseline.
    em_box_centre = (bottom + top) / 2.0 / kUnit;

    FcPatternPtr pattern(FcPatternCreate());
    // Naming the file and index pins Cairo to the very face HarfBuzz has loaded, since glyph
    // numbers from the one mean nothing in another face of the other.
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, index);
    FcPatternAddBool(pattern.get(), FC_ANTIALIAS, FcTrue);
    FcPatternAddBool(pattern.get(), FC_HINTING, FcFalse);
    FcPatternAddInteger(pattern.get(), FC_HINT_STYLE, FC_HINT_NONE);
    cairo_face.reset(cairo_ft_font_face_create_for_pattern(pattern.get()));
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, pixel_size, pixel_size);
    // On its side reading down: the glyph's top to the right, its advance down.
    cairo_matrix_t quarter_cw;
    cairo_matrix_init(&quarter_cw, 0, 1, -1, 0, 0, 0);  // (x, y) -> (-y, x)
    cairo_matrix_t lying;
    // The first matrix is applied first: scale, then turn. At 12 pixels a point one em above the
    // baseline, (0, -1) in Cairo's downward y, becomes (0, -12) and then (12, 0), to the right.
    cairo_matrix_multiply(&lying, &size, &quarter_cw);
    upright = Scaled(size);
    sideways = Scaled(lying);
  }

  // Needs cairo_face to be set already. The identity matrix matches that of a fresh drawing
  // context, and with metrics hinting off no measure is rounded to whole pixels.
  CairoScaledFontPtr Scaled(const cairo_matrix_t& matrix) const {
    cairo_matrix_t ctm;
    cairo_matrix_init_identity(&ctm);
    CairoFontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    return CairoScaledFontPtr(
        cairo_scaled_font_create(cairo_face.get(), &matrix, &ctm, options.get()));
  }

  // Cairo reports failure through an object in an error state and not through null, so the
  // statuses are asked as well as the pointers; the null checks come first because a failed load
  // leaves nothing to ask.
  bool ok() const {
    return font && upright && sideways &&
           cairo_scaled_font_status(upright.get()) == CAIRO_STATUS_SUCCESS &&
           cairo_scaled_font_status(sideways.get()) == CAIRO_STATUS_SUCCESS;
  }

  HbFontPtr font;
  CairoFontFacePtr cairo_face;
  CairoScaledFontPtr upright;
  CairoScaledFontPtr sideways;
  double em_box_centre = 0;
};

// Shapes the text alone as Japanese: along a line, or top to bottom.
HbBufferPtr Shape(hb_font_t* font, std::u32string_view text, Stance stance,
                  hb_script_t script = HB_SCRIPT_HIRAGANA) {
  HbBufferPtr buffer(hb_buffer_create());
  hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  // The direction is what selects the forms: shaping top to bottom brings in the face's vertical
  // substitutions and vertical metrics, shaping left to right does not.
  hb_buffer_set_direction(buffer.get(),
                          stance == Stance::kSideways ? HB_DIRECTION_LTR : HB_DIRECTION_TTB);
  hb_buffer_set_script(buffer.get(), script);
  hb_buffer_set_language(buffer.get(), hb_language_from_string("ja", -1));
  hb_shape(font, buffer.get(), nullptr, 0);
  return buffer;
}

// Zero stands both for a glyph the face lacks and for a character that shapes to anything but
// exactly one glyph; Decide() takes either as having no usable form.
hb_codepoint_t ShapeOne(hb_font_t* font, char32_t c, Stance stance, hb_script_t script) {
  HbBufferPtr buffer = Shape(font, std::u32string_view(&c, 1), stance, script);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
  return count == 1 ? info[0].codepoint : 0;
}

// A glyph's outline as points along it, in font units around its ink box's
// centre: lines every 1/64 em, curves in eight steps.
struct Outline {
  std::vector<std::pair<double, double>> points;
  double step = 1;
  void LineTo(double x, double y) {
    const double dx = x - x0;
    const double dy = y - y0;
    const int steps = std::max(1, static_cast<int>(std::hypot(dx, dy) / step));
    for (int i = 1; i <= steps; ++i) points.emplace_back(x0 + dx * i / steps, y0 + dy * i / steps);
    x0 = x;
    y0 = y;
  }
  // Evaluates the cubic at t = 1/8 to 8/8, so the last point is the curve's end and the start is
  // not repeated.
  void CurveTo(double x1, double y1, double x2, double y2, double x, double y) {
    const double sx = x0;
    const double sy = y0;
    for (int i = 1; i <= 8; ++i) {
      const double t = i / 8.0;
      const double u = 1 - t;
      const double px = u * u * u * sx + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x;
      const double py = u * u * u * sy + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y;
      points.emplace_back(px, py);
    }
    x0 = x;
    y0 = y;
  }
  double x0 = 0;
  double y0 = 0;
};

// HarfBuzz walks the glyph's contours and calls back into the Outline passed as data, whose x0 and
// y0 carry the current point from one segment to the next. Afterwards all points are moved so that
// outlines can be compared wherever their glyphs sat in the em.
Outline OutlineOf(hb_font_t* font, hb_codepoint_t glyph) {
  Outline outline;
  int scale = 0;
  hb_font_get_scale(font, nullptr, &scale);
  // A font scaled to 3072 gives a step of 48.
  outline.step = std::abs(scale) / 64.0;
  using DrawFuncs = std::unique_ptr<hb_draw_funcs_t, decltype(&hb_draw_funcs_destroy)>;
  DrawFuncs funcs(hb_draw_funcs_create(), &hb_draw_funcs_destroy);
  hb_draw_funcs_set_move_to_func(
      funcs.get(),
      [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
        auto& o = *static_cast<Outline*>(data);
        o.points.emplace_back(x, y);
        o.x0 = x;
        o.y0 = y;
      },
      nullptr, nullptr);
  hb_draw_funcs_set_line_to_func(
      funcs.get(),
      [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
        static_cast<Outline*>(data)->LineTo(x, y);
      },
      nullptr, nullptr);
  hb_draw_funcs_set_quadratic_to_func(
      funcs.get(),
      [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y,
         void*) {
        auto& o = *static_cast<Outline*>(data);
        // A quadratic curve is the cubic whose control points lie two thirds of the way from each
        // end to its own. From 0 to 60 with control 30 these are 20 and 40.
        o.CurveTo(o.x0 + 2.0 / 3 * (cx - o.x0), o.y0 + 2.0 / 3 * (cy - o.y0),
                  x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y);
      },
      nullptr, nullptr);
  hb_draw_funcs_set_cubic_to_func(
      funcs.get(),
      [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2,
         float x, float y, void*) { static_cast<Outline*>(data)->CurveTo(x1, y1, x2, y2, x, y); },
      nullptr, nullptr);
  hb_font_get_glyph_shape(font, glyph, funcs.get(), &outline);
  hb_glyph_extents_t extents{};
  hb_font_get_glyph_extents(font, glyph, &extents);
  const double cx = extents.x_bearing + extents.width / 2.0;
  // With y pointing up, y_bearing is the top edge and height is negative: a top of 2600 and a
  // height of -2400 give a centre of 1400.
  const double cy = extents.y_bearing + extents.height / 2.0;
  for (auto& [x, y] : outline.points) {
    x -= cx;
    y -= cy;
  }
  return outline;
}

// The mean distance from each point of one outline to the nearest of the
// other's, both ways.
double Chamfer(const Outline& a, const Outline& b) {
  // An outline without points contributes 0 as the source, but leaves the distance infinite as the
  // target of one that has points. Each point is measured against every point of the other, so the
  // cost grows with the product of their sizes.
  const auto one_way = [](const Outline& from, const Outline& to) {
    double sum = 0;
    for (const auto& [x, y] : from.points) {
      double nearest = std::numeric_limits<double>::infinity();
      for (const auto& [u, v] : to.points) nearest = std::min(nearest, std::hypot(x - u, y - v));
      sum += nearest;
    }
    return from.points.empty() ? 0 : sum / static_cast<double>(from.points.size());
  };
  return one_way(a, b) + one_way(b, a);
}

// Whether the outline of `form` is that of `along` with its axes swapped (a
// quarter turn, mirrored or not) rather than kept (moved, mirrored).
bool Turned(hb_font_t* font, hb_codepoint_t along, hb_codepoint_t form) {
  const Outline a = OutlineOf(font, form);
  const Outline b = OutlineOf(font, along);
  double kept = std::numeric_limits<double>::infinity();
  double swapped = kept;
  // The three bits run through the eight symmetries of a square: bit 0 swaps the axes, bits 1 and
  // 2 mirror. Value 3 takes (x, y) to (-y, x), a quarter turn; value 6 is a half turn, which keeps
  // the axes. The swap has to come before the mirroring for these to hold.
  for (int symmetry = 0; symmetry < 8; ++symmetry) {
    Outline moved = b;
    for (auto& [x, y] : moved.points) {
      if (symmetry & 1) std::swap(x, y);
      if (symmetry & 2) x = -x;
      if (symmetry & 4) y = -y;
    }
    double& best = (symmetry & 1) ? swapped : kept;
    best = std::min(best, Chamfer(a, moved));
  }
  // A tie counts as not turned, which covers shapes that look the same either way and glyphs with
  // no outline.
  return swapped < kept;
}

Stance Decide(hb_font_t* font, char32_t c, hb_script_t script) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT:
    case U_VO_TRANSFORMED_UPRIGHT:
      return Stance::kUpright;
    case U_VO_TRANSFORMED_ROTATED: {
      const hb_codepoint_t along = ShapeOne(font, c, Stance::kSideways, script);
      const hb_codepoint_t form = ShapeOne(font, c, Stance::kUpright, script);
      // A vertical form equal to the horizontal glyph means the face substitutes nothing, so the
      // character must lie down. The cheap comparisons come first and spare the outline comparison
      // where they settle it.
      return along != 0 && form != 0 && form != along && Turned(font, along, form)
                 ? Stance::kUpright
                 : Stance::kSideways;
    }
    default:
      return Stance::kSideways;
  }
}

}  // namespace

ReferenceColumns::ReferenceColumns() : config_(FcInitLoadConfigAndFonts()) {}

// An empty file name in the result means that no face was found; callers must test for it.
ReferenceColumns::FaceFile ReferenceColumns::FileFor(std::string_view family, char32_t c) const {
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(
      FcFontMatch(config_.get(), FamilyPattern(config_.get(), family, false).get(), &result));
  // A substitute face would make a yardstick of the wrong face.
  if (!match || FamilyOf(match.get()) != family) return {};
  // This pointer is borrowed from match, or from sorted further down, so both must live until the
  // fields have been copied out.
  FcPattern* chosen = match.get();
  FcFontSetPtr sorted;
  if (!Holds(chosen, c)) {
    // The face lacks it: the first Japanese face fontconfig offers that has
    // it, else the first face at all.
    sorted.reset(FcFontSort(config_.get(), FamilyPattern(config_.get(), family, true).get(),
                            FcFalse, nullptr, &result));
    chosen = nullptr;
    // The whole sorted list is searched for a Japanese face before any other is considered, so a
    // Japanese face far down wins over another near the top.
    for (bool japanese_only : {true, false}) {
      for (int i = 0; sorted && i < sorted->nfont && !chosen; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        if ((Japanese(candidate) || !japanese_only) && Holds(candidate, c)) chosen = candidate;
      }
    }
    if (!chosen) return {};
  }
  FaceFile face;
  FcChar8* file = nullptr;
  if (FcPatternGetString(chosen, FC_FILE, 0, &file) != FcResultMatch) return {};
  face.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(chosen, FC_INDEX, 0, &face.index);
  face.family = FamilyOf(chosen);
  return face;
}

Stance ReferenceColumns::StanceOf(std::string_view family, char32_t c) const {
  const FaceFile file = FileFor(family, c);
  // Built before the file name is checked, which is harmless because an empty name just leaves the
  // face not ok(). The size is 48 pixels, a scale of 3072.
  const ReferenceFace face(file.file, file.index, 48);
  if (file.file.empty() || !face.ok()) {
    ADD_FAILURE() << "cannot load " << family;
    return Stance::kSideways;
  }
  return Decide(face.font.get(), c, HB_SCRIPT_HIRAGANA);
}

Stance ReferenceColumns::StanceInFace(const std::string& file, int index, char32_t c,
                                      hb_script_t script) {
  // Fonts stay loaded between calls, keyed by file and index. A failed read leaves a null entry,
  // so the next call tries again and reports again.
  auto& face = loaded_[{file, index}];
  if (!face) {
    HbBlobPtr blob(hb_blob_create_from_file_or_fail(file.c_str()));
    if (!blob) {
      ADD_FAILURE() << "cannot read " << file;
      return Stance::kSideways;
    }
    // Only the low 16 bits, the face's place in its file, are passed on. The scale set below
    // equals that of StanceOf(), and no Cairo face is needed because nothing is drawn.
    HbFacePtr hb_face(hb_face_create(blob.get(), static_cast<unsigned>(index & 0xFFFF)));
    face.reset(hb_font_create(hb_face.get()));
    hb_font_set_scale(face.get(), 48 * 64, 48 * 64);
  }
  return Decide(face.get(), c, script);
}

ReferenceColumn ReferenceColumns::AsTheFaceSetsIt(std::string_view family, double pixel_size,
                                                  std::u32string_view text, int column_width,
                                                  int height) const {
  // The negative centre puts the central line in the middle of the column.
  return Draw(family, pixel_size, text, column_width, height, false, -1);
}

ReferenceColumn ReferenceColumns::Sideways(std::string_view family, double pixel_size,
                                           std::u32string_view text, int column_width, int height,
                                           double centre) const {
  return Draw(family, pixel_size, text, column_width, height, true, centre);
}

ReferenceColumn ReferenceColumns::Draw(std::string_view family, double pixel_size,
                                       std::u32string_view text, int column_width, int height,
                                       bool all_sideways, double centre_line) const {
  ReferenceColumn column{Image(column_width, height, 0xFFFFFF), {}, {}, {}};

  // Runs of characters of one face and one stance, shaped together.
  struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
    // Points into the map of faces below, whose entries are held by unique_ptr and so do not move
    // as more are added.
    const ReferenceFace* face = nullptr;
    Stance stance = Stance::kUpright;
    HbBufferPtr shaped;
  };
  std::map<std::pair<std::string, int>, std::unique_ptr<ReferenceFace>> faces;
  std::vector<Run> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const FaceFile file = FileFor(family, text[i]);
    auto& face = faces[{file.file, file.index}];
    if (!face) face = std::make_unique<ReferenceFace>(file.file, file.index, pixel_size);
    if (file.file.empty() || !face->ok()) {
      ADD_FAILURE() << "cannot load " << family << " or a face for U+" << std::hex
                    << static_cast<unsigned>(text[i]);
      // The image is still blank here and cells is empty, while stances and faces hold only the
      // characters before this one.
      return column;
    }
    const Stance stance =
        all_sideways ? Stance::kSideways : Decide(face->font.get(), text[i], HB_SCRIPT_HIRAGANA);
    column.stances.push_back(stance);
    column.faces.push_back(file.family);
    // Each character's stance is settled alone, but neighbours are shaped together so that the
    // face can space them as a line. With one face, two upright characters and a Latin letter make
    // a run of two and a run of one.
    if (!runs.empty() && runs.back().face == face.get() && runs.back().stance == stance) {
      ++runs.back().length;
    } else {
      runs.push_back(Run{i, 1, face.get(), stance, nullptr});
    }
  }

  // The engine starts a block where its ink does when ink reaches before the
  // pen's start (a negative bearing): the reference starts there too, in
  // whole pixels.
  double first = 0;
  double pen = 0;
  for (Run& run : runs) {
    run.shaped = Shape(run.face->font.get(), text.substr(run.start, run.length), run.stance);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(run.shaped.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(run.shaped.get(), &count);
    // Cells are recorded per glyph and read per character, so a ligature or a split character
    // would put the two out of step.
    EXPECT_EQ(count, run.length) << "one glyph a character";
    const bool lying = run.stance == Stance::kSideways;
    for (unsigned i = 0; i < count; ++i) {
      hb_glyph_extents_t extents{};
      // Glyphs without ink, such as spaces, cannot move the start, though they still advance the
      // pen.
      if (hb_font_get_glyph_extents(run.face->font.get(), info[i].codepoint, &extents) &&
          extents.width != 0 && extents.height != 0) {
        // The edge where the ink begins: the left one along a lying line, the top one when
        // upright. There the y values are subtracted because HarfBuzz counts upwards and the pen
        // downwards, which is also why the advance below is negated.
        const double start = lying ? pen + (pos[i].x_offset + extents.x_bearing) / kUnit
                                   : pen - (pos[i].y_offset + extents.y_bearing) / kUnit;
        first = std::min(first, start);
      }
      pen += lying ? pos[i].x_advance / kUnit : -pos[i].y_advance / kUnit;
    }
  }

  CairoPtr cr(cairo_create(column.image.surface()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  const double centre = centre_line < 0 ? column_width / 2.0 : centre_line;
  // Rounded up so that all ink fits: ink starting at -0.3 moves the pen to 1. Since first begins
  // at 0, a text with no ink before its start begins at 0.
  pen = std::ceil(-first);
  for (const Run& run : runs) {
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(run.shaped.get(), &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(run.shaped.get(), &count);
    const bool lying = run.stance == Stance::kSideways;
    // On its side: the baseline runs down the column, the em box's middle on
    // the central line (HarfBuzz's y points up, the column's y down).
    const double baseline = centre - run.face->em_box_centre;
    std::vector<cairo_glyph_t> glyphs;
    for (unsigned i = 0; i < count; ++i) {
      double next = 0;
      if (lying) {
        // As a line drawn with its top on the right and turned: whole pixels
        // along the line, then across it.
        const double along = std::round(pen + pos[i].x_offset / kUnit);
        // Rounding is done from the right edge, which decides the halves: in a column 20 wide a
        // baseline at 5.5 gives 20 - round(14.5) = 5, where rounding it directly would give 6. A
        // positive y offset, up in the glyph, moves it to the right.
        const double across =
            column_width - std::round(column_width - baseline - pos[i].y_offset / kUnit);
        glyphs.push_back(cairo_glyph_t{info[i].codepoint, across, along});
        next = pen + pos[i].x_advance / kUnit;
      } else {
        // No half width is subtracted here: in vertical shaping the x offset already leads from
        // the central line to the glyph's own origin.
        const double x = std::round(centre + pos[i].x_offset / kUnit);
        const double y = std::round(pen - pos[i].y_offset / kUnit);
        glyphs.push_back(cairo_glyph_t{info[i].codepoint, x, y});
        next = pen - pos[i].y_advance / kUnit;
      }
      // Each cell ends where the next begins, with no gap or overlap. The pen itself stays
      // unrounded so that errors do not add up: advances of 10.4 from 0 give edges at 10, 21 and
      // 31.
      column.cells.push_back(
          Cell{static_cast<int>(std::round(pen)), static_cast<int>(std::round(next))});
      pen = next;
    }
    cairo_set_scaled_font(cr.get(), lying ? run.face->sideways.get() : run.face->upright.get());
    cairo_show_glyphs(cr.get(), glyphs.data(), static_cast<int>(glyphs.size()));
  }
  // The drawing context is released before the image is told that its pixels have changed, so no
  // drawing follows that notice.
  cr.reset();
  column.image.changed();
  return column;
}

}  // namespace toolkit::text::testing
