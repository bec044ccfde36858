/*
 * Indexes the installed font families once, in the constructor, and answers face name lookups from
 * that index. Each localized name of a font is folded and mapped to the font's first name, so
 * lookups ignore case and width, while a separate list keeps one display entry per family. Lookups
 * try the alias table before the index; Resolve alone goes on to guess and then to a generic
 * family, so it has an answer for unknown names too.
 */
#include "toolkit/text/font_resolver.h"

#include <algorithm>

#include "toolkit/graphics/font.h"
#include "toolkit/text/face_aliases.h"
#include "toolkit/text/text_error.h"

namespace toolkit::text {

FontResolver::FontResolver() : config_(FcInitLoadConfigAndFonts()) {
  if (!config_) throw TextError("fontconfig has no configuration");
  FcPatternPtr all(FcPatternCreate());
  FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, nullptr));
  FcFontSetPtr fonts(FcFontList(config_.get(), all.get(), objects.get()));
  if (!fonts) throw TextError("fontconfig cannot list the fonts");
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* first = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) != FcResultMatch) continue;
    FcChar8* name = nullptr;
    InstalledFamily family{reinterpret_cast<const char*>(first), false};
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
         ++n) {
      // emplace keeps an entry that is already there, so where two fonts share a folded name, the
      // one listed first decides the family.
      installed_.emplace(FoldFaceName(reinterpret_cast<const char*>(name)),
                         reinterpret_cast<const char*>(first));
      FcChar8* lang = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILYLANG, n, &lang) == FcResultMatch &&
          FcStrCmp(lang, reinterpret_cast<const FcChar8*>("ja")) == 0)
        family.name = reinterpret_cast<const char*>(name);
    }
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(fonts->fonts[i], FC_LANG, 0, &langs) == FcResultMatch)
      family.japanese =
          FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    // Styles of one family come as fonts of their own: one entry a family.
    const bool seen = std::any_of(families_.begin(), families_.end(),
                                  [&](const InstalledFamily& f) { return f.name == family.name; });
    if (!seen) families_.push_back(std::move(family));
  }
}

bool FontResolver::Answers(std::string_view face_name) const {
  face_name.remove_prefix(VerticalMarkLength(face_name));
  if (face_name.empty()) return false;
  if (AliasKind(face_name)) return true;
  return installed_.count(FoldFaceName(face_name)) != 0;
}

std::string FontResolver::StandIn(bool mincho_kind, std::string_view family) const {
  // The result is the family's first listed name, not the spelling asked for; without an installed
  // match, a generic name leaves the choice to fontconfig.
  if (auto it = installed_.find(FoldFaceName(family)); it != installed_.end()) return it->second;
  return mincho_kind ? "serif" : "sans-serif";
}

ResolvedFace FontResolver::Resolve(std::string_view face_name) const {
  ResolvedFace resolved;
  if (const std::size_t mark = VerticalMarkLength(face_name); mark != 0) {
    resolved.vertical = true;
    face_name.remove_prefix(mark);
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
