#pragma once
#include <hb.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/graphics/font.h"
#include "toolkit/text/font_resolver.h"
#include "toolkit/text/handles.h"
#include "toolkit/text/sized_face.h"

namespace toolkit::text {

// The face a character is drawn with and, in a vertical-writing font, whether
// it is set top to bottom (turned, to stand upright in the column once the
// image is turned) or lies on its side along the line. As Unicode's vertical
// orientation has it (UAX #50, as a browser's `text-orientation: mixed`):
// U and Tu characters stand upright, in the face's vertical form where it
// has one; Tr characters stand in the face's vertical form where that form
// is the character turned, and lie on their side otherwise; R characters
// always lie on their side, whatever the face's `vert` holds for them.
struct FaceChoice {
  SizedFace* face = nullptr;
  bool turned = false;
  bool operator==(const FaceChoice&) const = default;
};

// One font at one resolution: fontconfig's sorted list of faces for it, with
// Japanese faces first, loaded as characters need them.
class FontSet {
 public:
  // Throws TextError when no face at all can be loaded.
  FontSet(const FontResolver& resolver, FaceCache& faces, const Font& font, double dpi);
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  const ResolvedFace& resolved() const { return resolved_; }
  bool vertical() const { return resolved_.vertical; }
  double pixel_size() const { return pixel_size_; }

  // The first face of the list: it gives the line metrics and draws what no
  // face covers.
  SizedFace& primary() const { return *primary_; }

  // Line pitch in whole pixels: the primary face's ascent plus descent.
  int line_height() const { return line_height_; }

  // The first face in the list whose character set holds c, Japanese faces
  // before the others, else the primary.
  SizedFace& FaceFor(char32_t c);
  // That face and how c stands in it, shaped in the given script (the
  // vertical forms a face gives may differ by script).
  FaceChoice Choose(char32_t c, hb_script_t script = HB_SCRIPT_HAN);

 private:
  struct Candidate {
    FaceParams params;
    const FcCharSet* charset = nullptr;  // owned by sorted_
    bool japanese = false;
    SizedFace* face = nullptr;
    bool unusable = false;
  };
  SizedFace* Load(Candidate& candidate);

  FaceCache& faces_;
  ResolvedFace resolved_;
  double pixel_size_ = 0;
  FcFontSetPtr sorted_;
  std::vector<Candidate> candidates_;
  SizedFace* primary_ = nullptr;
  std::size_t primary_index_ = 0;
  int line_height_ = 1;
  std::unordered_map<char32_t, SizedFace*> faces_for_;
  std::unordered_map<uint64_t, FaceChoice> choices_;  // by script and character
};

}  // namespace toolkit::text
