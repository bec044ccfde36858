#pragma once
#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "toolkit/text/handles.h"

namespace toolkit::text {

// What a face at one size is made of: the font file, the size and the synthetic
// styles the requested font needs but the face lacks.
struct FaceParams {
  std::string file;
  int index = 0;  // FC_INDEX: face in the low 16 bits, named instance above
  double pixel_size = 0;
  bool embolden = false;
  bool oblique = false;
  std::string family;  // for diagnostics only, not part of the identity
};

// What a face gives a character for vertical text: its `vert` form (what
// HarfBuzz substitutes top to bottom) drawn as the character stands (moved, or
// given another advance), its `vert` form drawn turned a quarter turn, or
// nothing of its own.
enum class VerticalForm { kNone, kAsItStands, kTurned };

// One face at one size, ready to shape (HarfBuzz, OpenType metrics) and to draw
// (Cairo through cairo-ft). HarfBuzz positions are in 1/64 pixel.
class SizedFace {
 public:
  static constexpr double kUnitsPerPixel = 64.0;
  static constexpr double kObliqueSlant = 0.2;  // the shear fontconfig uses too

  SizedFace(hb_face_t* face, const FaceParams& params);
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;

  hb_font_t* hb_font() const { return font_.get(); }
  // Upright: the glyphs as they stand. Turned: a quarter turn counter-clockwise.
  cairo_scaled_font_t* scaled_font(bool turned) const {
    return turned ? turned_.get() : upright_.get();
  }

  // Maps a glyph's outline, in pixels of Cairo's glyph space (y down), to the
  // image around the glyph's origin: the turn and the oblique shear.
  cairo_matrix_t shape(bool turned) const;

  const FaceParams& params() const { return params_; }
  // Line metrics in pixels, both positive: what the face's glyphs may reach.
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  double underline_offset() const { return underline_offset_; }  // pixels above the baseline
  double underline_size() const { return underline_size_; }
  double strikeout_offset() const { return strikeout_offset_; }
  double strikeout_size() const { return strikeout_size_; }
  // Height above the baseline of the centre of the ideographic em box, in
  // pixels: what a glyph lying on its side in vertical text is centred by.
  double em_box_centre() const { return em_box_centre_; }
  // How far synthetic emboldening may push ink past the outline, in pixels.
  double embolden_reach() const { return params_.embolden ? params_.pixel_size / 32.0 : 0.0; }
  double slant() const { return params_.oblique ? kObliqueSlant : 0.0; }

  // The face's glyph for c through its cmap; 0 (.notdef) when it has none.
  hb_codepoint_t NominalGlyph(char32_t c) const;

  // The vertical form the face gives c in text of the script, as Japanese:
  // shaped alone top to bottom, the glyph HarfBuzz substitutes for the one
  // that c has along a line, and whether that glyph is the other turned.
  // Cached.
  VerticalForm VerticalFormOf(char32_t c, hb_script_t script);

 private:
  hb_codepoint_t ShapeAlone(char32_t c, hb_script_t script, hb_direction_t direction);

  // In creation order, so that they are released in reverse.
  FaceParams params_;
  HbFontPtr font_;
  CairoFontFacePtr cairo_face_;
  CairoScaledFontPtr upright_;
  CairoScaledFontPtr turned_;
  HbBufferPtr probe_;
  std::unordered_map<uint64_t, VerticalForm> vertical_forms_;  // by script and character
  double ascent_ = 0;
  double descent_ = 0;
  double underline_offset_ = 0;
  double underline_size_ = 0;
  double strikeout_offset_ = 0;
  double strikeout_size_ = 0;
  double em_box_centre_ = 0;
};

// Faces shared by every font that uses them: font files are mapped once, each
// size is set up once. References stay valid until Clear().
class FaceCache {
 public:
  // Throws TextError when the file holds no usable face.
  SizedFace& Get(const FaceParams& params);
  void Clear();

 private:
  using FileKey = std::pair<std::string, int>;
  using SizeKey = std::tuple<std::string, int, double, bool, bool>;

  std::map<FileKey, HbFacePtr> faces_;
  std::map<SizeKey, std::unique_ptr<SizedFace>> sized_;
};

}  // namespace toolkit::text
