#include "reference_column.h"

#include <gtest/gtest.h>
#include <hb-ot.h>

#include <algorithm>
#include <cmath>

#include "ink.h"

namespace toolkit::text::testing {
namespace {

constexpr double kUnit = 64.0;  // HarfBuzz positions in 1/64 pixel

std::string FontFile(FcConfig* config, std::string_view family) {
  FcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(config, pattern.get(), &result));
  FcChar8* family_found = nullptr;
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family_found) != FcResultMatch ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return {};
  }
  // A substitute face would make a yardstick of the wrong face.
  if (family != reinterpret_cast<const char*>(family_found)) return {};
  return reinterpret_cast<const char*>(file);
}

// One face at one size, for HarfBuzz and for Cairo, rendered as the engine
// renders (antialiased, unhinted) so that only placement can differ.
struct ReferenceFace {
  ReferenceFace(FcConfig* config, std::string_view family, double pixel_size) {
    const std::string file = FontFile(config, family);
    if (file.empty()) return;
    HbBlobPtr blob(hb_blob_create_from_file_or_fail(file.c_str()));
    if (!blob) return;
    HbFacePtr face(hb_face_create(blob.get(), 0));
    font.reset(hb_font_create(face.get()));
    const int scale = static_cast<int>(std::lround(pixel_size * kUnit));
    hb_font_set_scale(font.get(), scale, scale);

    FcPatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddBool(pattern.get(), FC_ANTIALIAS, FcTrue);
    FcPatternAddBool(pattern.get(), FC_HINTING, FcFalse);
    FcPatternAddInteger(pattern.get(), FC_HINT_STYLE, FC_HINT_NONE);
    cairo_face.reset(cairo_ft_font_face_create_for_pattern(pattern.get()));
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, pixel_size, pixel_size);
    cairo_matrix_t ctm;
    cairo_matrix_init_identity(&ctm);
    CairoFontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    scaled.reset(cairo_scaled_font_create(cairo_face.get(), &size, &ctm, options.get()));
  }
  bool ok() const {
    return font && scaled && cairo_scaled_font_status(scaled.get()) == CAIRO_STATUS_SUCCESS;
  }

  HbFontPtr font;
  CairoFontFacePtr cairo_face;
  CairoScaledFontPtr scaled;
};

// Shapes the text alone in one direction, as Japanese.
HbBufferPtr Shape(hb_font_t* font, std::u32string_view text, hb_direction_t direction) {
  HbBufferPtr buffer(hb_buffer_create());
  hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer.get(), direction);
  hb_buffer_set_script(buffer.get(), HB_SCRIPT_HIRAGANA);
  hb_buffer_set_language(buffer.get(), hb_language_from_string("ja", -1));
  hb_shape(font, buffer.get(), nullptr, 0);
  return buffer;
}

// The engine starts a block where its ink does when ink reaches before the
// pen's start (a negative bearing): the reference starts there too, in whole
// pixels. `vertical`: the pen runs down a column rather than along a line.
double LeadingOverhang(hb_font_t* font, const hb_glyph_info_t* info, const hb_glyph_position_t* pos,
                       unsigned count, bool vertical) {
  double first = 0;
  double pen = 0;
  for (unsigned i = 0; i < count; ++i) {
    hb_glyph_extents_t extents{};
    if (hb_font_get_glyph_extents(font, info[i].codepoint, &extents) && extents.width != 0 &&
        extents.height != 0) {
      const double start = vertical ? pen - (pos[i].y_offset + extents.y_bearing) / kUnit
                                    : pen + (pos[i].x_offset + extents.x_bearing) / kUnit;
      first = std::min(first, start);
    }
    pen += vertical ? -pos[i].y_advance / kUnit : pos[i].x_advance / kUnit;
  }
  return std::ceil(-first);
}

void Draw(Image& image, const ReferenceFace& face, const std::vector<cairo_glyph_t>& glyphs) {
  CairoPtr cr(cairo_create(image.surface()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_set_scaled_font(cr.get(), face.scaled.get());
  cairo_show_glyphs(cr.get(), glyphs.data(), static_cast<int>(glyphs.size()));
  image.changed();
}

}  // namespace

ReferenceColumns::ReferenceColumns() : config_(FcInitLoadConfigAndFonts()) {}

ReferenceColumn ReferenceColumns::Upright(std::string_view family, double pixel_size,
                                          std::u32string_view text, int column_width,
                                          int height) const {
  ReferenceColumn column{Image(column_width, height, 0xFFFFFF), {}};
  const ReferenceFace face(config_.get(), family, pixel_size);
  if (!face.ok()) {
    ADD_FAILURE() << "cannot load " << family;
    return column;
  }
  HbBufferPtr buffer = Shape(face.font.get(), text, HB_DIRECTION_TTB);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
  EXPECT_EQ(count, text.size()) << "one glyph a character";
  std::vector<cairo_glyph_t> glyphs;
  const double centre = column_width / 2.0;
  // Down the column; HarfBuzz's y points up.
  double pen = LeadingOverhang(face.font.get(), info, pos, count, true);
  for (unsigned i = 0; i < count; ++i) {
    const double x = std::round(centre + pos[i].x_offset / kUnit);
    const double y = std::round(pen - pos[i].y_offset / kUnit);
    glyphs.push_back(cairo_glyph_t{info[i].codepoint, x, y});
    const double next = pen - pos[i].y_advance / kUnit;
    column.cells.push_back(
        Cell{static_cast<int>(std::round(pen)), static_cast<int>(std::round(next))});
    pen = next;
  }
  Draw(column.image, face, glyphs);
  return column;
}

ReferenceColumn ReferenceColumns::Sideways(std::string_view family, double pixel_size,
                                           std::u32string_view text, int column_width,
                                           int height) const {
  Image line(height, column_width, 0xFFFFFF);
  ReferenceColumn column{Image(column_width, height, 0xFFFFFF), {}};
  const ReferenceFace face(config_.get(), family, pixel_size);
  if (!face.ok()) {
    ADD_FAILURE() << "cannot load " << family;
    return column;
  }
  hb_position_t em_bottom = 0;
  hb_position_t em_top = 0;
  const hb_tag_t han = HB_TAG('h', 'a', 'n', 'i');
  const hb_tag_t japanese = HB_TAG('J', 'A', 'N', ' ');
  hb_ot_layout_get_baseline_with_fallback(face.font.get(),
                                          HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                          HB_DIRECTION_LTR, han, japanese, &em_bottom);
  hb_ot_layout_get_baseline_with_fallback(face.font.get(),
                                          HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                                          HB_DIRECTION_LTR, han, japanese, &em_top);
  // The line's top becomes the column's right side: the em box's middle on
  // the line's middle puts it on the column's central line.
  const double baseline = column_width / 2.0 + (em_bottom + em_top) / 2.0 / kUnit;

  HbBufferPtr buffer = Shape(face.font.get(), text, HB_DIRECTION_LTR);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
  EXPECT_EQ(count, text.size()) << "one glyph a character";
  std::vector<cairo_glyph_t> glyphs;
  double pen = LeadingOverhang(face.font.get(), info, pos, count, false);
  for (unsigned i = 0; i < count; ++i) {
    const double x = std::round(pen + pos[i].x_offset / kUnit);
    const double y = std::round(baseline - pos[i].y_offset / kUnit);
    glyphs.push_back(cairo_glyph_t{info[i].codepoint, x, y});
    const double next = pen + pos[i].x_advance / kUnit;
    column.cells.push_back(
        Cell{static_cast<int>(std::round(pen)), static_cast<int>(std::round(next))});
    pen = next;
  }
  Draw(line, face, glyphs);
  column.image = TurnClockwise(line);
  return column;
}

}  // namespace toolkit::text::testing
