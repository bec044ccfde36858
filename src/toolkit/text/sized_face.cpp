#include "toolkit/text/sized_face.h"

#include <hb-ot.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/text/glyph_turn.h"
#include "toolkit/text/text_error.h"

namespace toolkit::text {
namespace {

// Enough for every character of a long run of sayings; past it, start over.
constexpr std::size_t kMaxCachedForms = 4096;

CairoScaledFontPtr MakeScaledFont(cairo_font_face_t* face, const cairo_matrix_t& font_matrix) {
  cairo_matrix_t ctm;
  cairo_matrix_init_identity(&ctm);
  CairoFontOptionsPtr options(cairo_font_options_create());
  // Unhinted outlines keep the ink where the HarfBuzz metrics put it, turned or not.
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  CairoScaledFontPtr font(cairo_scaled_font_create(face, &font_matrix, &ctm, options.get()));
  if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS) {
    throw TextError("Cairo cannot scale the font");
  }
  return font;
}

double Metric(hb_font_t* font, hb_ot_metrics_tag_t tag, double fallback) {
  hb_position_t value = 0;
  if (!hb_ot_metrics_get_position(font, tag, &value)) return fallback;
  return value / SizedFace::kUnitsPerPixel;
}

}  // namespace

SizedFace::SizedFace(hb_face_t* face, const FaceParams& params) : params_(params) {
  font_.reset(hb_font_create(face));
  hb_ot_font_set_funcs(font_.get());
  const int scale = static_cast<int>(std::lround(params.pixel_size * kUnitsPerPixel));
  hb_font_set_scale(font_.get(), scale, scale);
  if (const int instance = params.index >> 16; instance > 0) {
    hb_font_set_var_named_instance(font_.get(), static_cast<unsigned>(instance - 1));
  }

  // The larger of the typographic and the clipping (Windows) metrics: the
  // clipping ones hold every glyph, and they are the pitch Windows uses.
  hb_font_extents_t extents{};
  hb_font_get_h_extents(font_.get(), &extents);
  ascent_ = std::max(extents.ascender / kUnitsPerPixel,
                     Metric(font_.get(), HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT, 0));
  descent_ = std::max(-extents.descender / kUnitsPerPixel,
                      Metric(font_.get(), HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT, 0));
  if (ascent_ + descent_ <= 0) {
    ascent_ = params.pixel_size * 0.88;
    descent_ = params.pixel_size * 0.12;
  }
  underline_offset_ = Metric(font_.get(), HB_OT_METRICS_TAG_UNDERLINE_OFFSET, -descent_ / 2);
  underline_size_ = Metric(font_.get(), HB_OT_METRICS_TAG_UNDERLINE_SIZE, params.pixel_size / 20);
  strikeout_offset_ = Metric(font_.get(), HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, ascent_ / 3);
  strikeout_size_ = Metric(font_.get(), HB_OT_METRICS_TAG_STRIKEOUT_SIZE, underline_size_);

  // The em box of Japanese text: the face's BASE table where it has one, else
  // HarfBuzz's fallback. Ascent and descent often reach beyond it unevenly.
  const hb_tag_t han = HB_TAG('h', 'a', 'n', 'i');
  const hb_tag_t japanese = HB_TAG('J', 'A', 'N', ' ');
  hb_position_t em_bottom = 0;
  hb_position_t em_top = 0;
  hb_ot_layout_get_baseline_with_fallback(font_.get(),
                                          HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                          HB_DIRECTION_LTR, han, japanese, &em_bottom);
  hb_ot_layout_get_baseline_with_fallback(font_.get(),
                                          HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                                          HB_DIRECTION_LTR, han, japanese, &em_top);
  em_box_centre_ =
      em_top > em_bottom ? (em_bottom + em_top) / 2.0 / kUnitsPerPixel : (ascent_ - descent_) / 2;

  // cairo-ft opens the file itself; the pattern pins the rendering options so
  // that nothing from the user's fontconfig set-up changes the ink.
  FcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(params.file.c_str()));
  FcPatternAddInteger(pattern.get(), FC_INDEX, params.index);
  FcPatternAddBool(pattern.get(), FC_ANTIALIAS, FcTrue);
  FcPatternAddBool(pattern.get(), FC_HINTING, FcFalse);
  FcPatternAddInteger(pattern.get(), FC_HINT_STYLE, FC_HINT_NONE);
  FcPatternAddBool(pattern.get(), FC_EMBOLDEN, params.embolden ? FcTrue : FcFalse);
  cairo_face_.reset(cairo_ft_font_face_create_for_pattern(pattern.get()));
  if (cairo_font_face_status(cairo_face_.get()) != CAIRO_STATUS_SUCCESS) {
    throw TextError("Cairo cannot open " + params.file);
  }

  // Glyph shapes in Cairo's glyph space (pointing down), scaled to the size.
  cairo_matrix_t upright = shape(false);
  cairo_matrix_scale(&upright, params.pixel_size, params.pixel_size);
  cairo_matrix_t turned = shape(true);
  cairo_matrix_scale(&turned, params.pixel_size, params.pixel_size);
  upright_ = MakeScaledFont(cairo_face_.get(), upright);
  turned_ = MakeScaledFont(cairo_face_.get(), turned);

  probe_.reset(hb_buffer_create());
  if (!hb_buffer_allocation_successful(probe_.get())) throw TextError("HarfBuzz is out of memory");
}

cairo_matrix_t SizedFace::shape(bool turned) const {
  // The oblique shear leans the tops to the right along the line, turned
  // glyphs too: it follows the turn.
  cairo_matrix_t shear;
  cairo_matrix_init(&shear, 1, 0, -slant(), 1, 0, 0);  // (x, y) -> (x - slant y, y)
  if (!turned) return shear;
  cairo_matrix_t quarter_ccw;
  cairo_matrix_init(&quarter_ccw, 0, -1, 1, 0, 0, 0);  // (x, y) -> (y, -x)
  cairo_matrix_t m;
  cairo_matrix_multiply(&m, &quarter_ccw, &shear);
  return m;
}

hb_codepoint_t SizedFace::NominalGlyph(char32_t c) const {
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(font_.get(), c, &glyph)) return 0;
  return glyph;
}

hb_codepoint_t SizedFace::ShapeAlone(char32_t c, hb_script_t script, hb_direction_t direction) {
  hb_buffer_t* buffer = probe_.get();
  hb_buffer_clear_contents(buffer);
  const uint32_t text = c;
  hb_buffer_add_utf32(buffer, &text, 1, 0, 1);
  hb_buffer_set_direction(buffer, direction);
  hb_buffer_set_script(buffer, script);
  hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
  hb_shape(font_.get(), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  return count == 1 ? info[0].codepoint : 0;
}

VerticalForm SizedFace::VerticalFormOf(char32_t c, hb_script_t script) {
  const uint64_t key = (static_cast<uint64_t>(script) << 32) | c;
  if (auto it = vertical_forms_.find(key); it != vertical_forms_.end()) return it->second;
  if (vertical_forms_.size() >= kMaxCachedForms) vertical_forms_.clear();
  VerticalForm form = VerticalForm::kNone;
  // Along a line: locl and the like may already have put another glyph for c.
  const hb_codepoint_t along = ShapeAlone(c, script, HB_DIRECTION_LTR);
  if (along != 0) {
    const hb_codepoint_t vert = ShapeAlone(c, script, HB_DIRECTION_TTB);
    if (vert != 0 && vert != along) {
      form = IsTurnedForm(font_.get(), along, vert) ? VerticalForm::kTurned
                                                    : VerticalForm::kAsItStands;
    }
  }
  vertical_forms_.emplace(key, form);
  return form;
}

SizedFace& FaceCache::Get(const FaceParams& params) {
  SizeKey size_key{params.file, params.index, params.pixel_size, params.embolden, params.oblique};
  if (auto it = sized_.find(size_key); it != sized_.end()) return *it->second;

  FileKey file_key{params.file, params.index & 0xFFFF};
  auto face_it = faces_.find(file_key);
  if (face_it == faces_.end()) {
    HbBlobPtr blob(hb_blob_create_from_file_or_fail(params.file.c_str()));
    if (!blob) throw TextError("cannot read font file " + params.file);
    HbFacePtr face(hb_face_create(blob.get(), static_cast<unsigned>(file_key.second)));
    if (hb_face_get_glyph_count(face.get()) == 0) {
      throw TextError("no glyphs in font file " + params.file);
    }
    face_it = faces_.emplace(file_key, std::move(face)).first;
  }
  auto sized = std::make_unique<SizedFace>(face_it->second.get(), params);
  return *sized_.emplace(std::move(size_key), std::move(sized)).first->second;
}

void FaceCache::Clear() {
  sized_.clear();
  faces_.clear();
}

}  // namespace toolkit::text
