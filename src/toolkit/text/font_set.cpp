#include "toolkit/text/font_set.h"

#include <algorithm>
#include <cmath>

#include "toolkit/text/text_error.h"
#include "toolkit/text/vertical_orientation.h"

namespace toolkit::text {
namespace {

// Enough for every character of a long run of sayings; past it, start over.
constexpr std::size_t kMaxCachedChoices = 4096;

double PixelSize(const Font& font, double dpi) {
  const double px = static_cast<double>(font.Size) * dpi / 72.0;
  return std::isfinite(px) ? std::clamp(px, 1.0, 4096.0) : 1.0;
}

}  // namespace

FontSet::FontSet(const FontResolver& resolver, FaceCache& faces, const Font& font, double dpi)
    : faces_(faces), resolved_(resolver.Resolve(font.Name)), pixel_size_(PixelSize(font, dpi)) {
  FcPatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(resolved_.family.c_str()));
  // lang=ja puts Japanese faces before all others in the fallback order.
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixel_size_);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(resolver.config(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  sorted_.reset(FcFontSort(resolver.config(), pattern.get(), FcFalse, nullptr, &result));
  if (!sorted_ || sorted_->nfont == 0) throw TextError("fontconfig found no font at all");

  for (int i = 0; i < sorted_->nfont; ++i) {
    FcPattern* match = sorted_->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) continue;
    Candidate candidate;
    candidate.params.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &candidate.params.index);
    candidate.params.pixel_size = pixel_size_;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Synthesize only what the face lacks: a real bold or italic face is used as it is.
    candidate.params.embolden = font.Bold && weight < FC_WEIGHT_DEMIBOLD;
    candidate.params.oblique = font.Italic && slant == FC_SLANT_ROMAN;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      candidate.params.family = reinterpret_cast<const char*>(family);
    }
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
      candidate.charset = charset;
    }
    FcLangSet* langs = nullptr;
    candidate.japanese =
        FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    candidates_.push_back(std::move(candidate));
  }

  for (std::size_t i = 0; i < candidates_.size() && !primary_; ++i) {
    primary_ = Load(candidates_[i]);
    primary_index_ = i;
  }
  if (!primary_) throw TextError("no usable face for " + font.Name);
  line_height_ =
      std::max(1, static_cast<int>(std::ceil(primary_->ascent() + primary_->descent() - 1e-3)));
}

SizedFace* FontSet::Load(Candidate& candidate) {
  if (candidate.face || candidate.unusable) return candidate.face;
  try {
    candidate.face = &faces_.Get(candidate.params);
  } catch (const TextError&) {
    // A broken file in the fallback list: the next face takes its characters.
    candidate.unusable = true;
  }
  return candidate.face;
}

SizedFace& FontSet::FaceFor(char32_t c) {
  if (auto it = faces_for_.find(c); it != faces_for_.end()) return *it->second;
  if (faces_for_.size() >= kMaxCachedChoices) faces_for_.clear();

  // The asked face first. After it fontconfig sorts the families the name
  // stands for (Latin ones among them) before the faces of the language: a
  // symbol the face lacks is better drawn by another Japanese face, in the
  // same style and em box, where one has it.
  const auto holds = [c](const Candidate& candidate) {
    return candidate.charset && FcCharSetHasChar(candidate.charset, c);
  };
  SizedFace* face = nullptr;
  if (holds(candidates_[primary_index_])) face = primary_;
  for (bool japanese_only : {true, false}) {
    for (Candidate& candidate : candidates_) {
      if (face) break;
      if ((candidate.japanese || !japanese_only) && holds(candidate)) face = Load(candidate);
    }
  }
  if (!face) face = primary_;
  faces_for_.emplace(c, face);
  return *face;
}

FaceChoice FontSet::Choose(char32_t c, hb_script_t script) {
  const uint64_t key = (static_cast<uint64_t>(script) << 32) | c;
  if (auto it = choices_.find(key); it != choices_.end()) return it->second;
  if (choices_.size() >= kMaxCachedChoices) choices_.clear();

  FaceChoice choice{&FaceFor(c), false};
  if (vertical()) {
    switch (VerticalOrientationOf(c)) {
      case VerticalOrientation::kUpright:
      case VerticalOrientation::kTransformedUpright:
        choice.turned = true;
        break;
      case VerticalOrientation::kTransformedRotated:
        // A face may map these to forms that are not turned at all (IPA P明朝's
        // upright colon): those lie on their side like R characters.
        choice.turned = choice.face->VerticalFormOf(c, script) == VerticalForm::kTurned;
        break;
      case VerticalOrientation::kRotated:
        break;
    }
  }
  choices_.emplace(key, choice);
  return choice;
}

}  // namespace toolkit::text
