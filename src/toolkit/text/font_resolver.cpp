#include "toolkit/text/font_resolver.h"

#include "toolkit/text/face_aliases.h"
#include "toolkit/text/text_error.h"

namespace toolkit::text {

FontResolver::FontResolver() : config_(FcInitLoadConfigAndFonts()) {
  if (!config_) throw TextError("fontconfig has no configuration");
  FcPatternPtr all(FcPatternCreate());
  FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  FcFontSetPtr fonts(FcFontList(config_.get(), all.get(), objects.get()));
  if (!fonts) throw TextError("fontconfig cannot list the fonts");
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* first = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) != FcResultMatch) continue;
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
         ++n) {
      installed_.emplace(FoldFaceName(reinterpret_cast<const char*>(name)),
                         reinterpret_cast<const char*>(first));
    }
  }
}

std::string FontResolver::StandIn(bool mincho_kind, std::string_view family) const {
  if (auto it = installed_.find(FoldFaceName(family)); it != installed_.end()) return it->second;
  return mincho_kind ? "serif" : "sans-serif";
}

ResolvedFace FontResolver::Resolve(std::string_view face_name) const {
  ResolvedFace resolved;
  if (face_name.starts_with('@')) {
    resolved.vertical = true;
    face_name.remove_prefix(1);
  }
  if (auto kind = AliasKind(face_name)) {
    resolved.family = StandIn(IsMincho(*kind), FamilyFor(*kind));
  } else if (auto it = installed_.find(FoldFaceName(face_name)); it != installed_.end()) {
    resolved.family = it->second;
  } else if (auto guess = GuessKind(face_name)) {
    resolved.family = StandIn(IsMincho(*guess), FamilyFor(*guess));
  } else {
    resolved.family = "sans-serif";
  }
  return resolved;
}

}  // namespace toolkit::text
