#include "toolkit/text/itemize.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace toolkit::text {
namespace {

hb_script_t ScriptOf(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode code = uscript_getScript(static_cast<UChar32>(c), &status);
  if (U_FAILURE(status) || code == USCRIPT_COMMON || code == USCRIPT_INHERITED ||
      code == USCRIPT_UNKNOWN) {
    return HB_SCRIPT_INVALID;  // resolved from the neighbours
  }
  return hb_script_from_string(uscript_getShortName(code), -1);
}

// Belongs to the character before it: combining marks, variation selectors,
// joiners.
bool ClingsToPrevious(char32_t c) {
  const int8_t category = u_charType(static_cast<UChar32>(c));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
         category == U_COMBINING_SPACING_MARK ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
}

std::vector<hb_script_t> ResolveScripts(std::u32string_view line) {
  std::vector<hb_script_t> scripts(line.size(), HB_SCRIPT_INVALID);
  hb_script_t first_strong = HB_SCRIPT_INVALID;
  for (std::size_t i = 0; i < line.size(); ++i) {
    scripts[i] = ScriptOf(line[i]);
    if (first_strong == HB_SCRIPT_INVALID) first_strong = scripts[i];
  }
  // Leading punctuation opens the text after it; the rest follows the text
  // before it. A line of punctuation and symbols alone is Japanese text too,
  // set with the Japanese forms of its faces (full-width quotes, say).
  hb_script_t current = first_strong == HB_SCRIPT_INVALID ? HB_SCRIPT_HAN : first_strong;
  for (hb_script_t& script : scripts) {
    if (script == HB_SCRIPT_INVALID) {
      script = current;
    } else {
      current = script;
    }
  }
  return scripts;
}

}  // namespace

std::vector<Item> Itemize(std::u32string_view line, FontSet& fonts) {
  std::vector<Item> items;
  const std::vector<hb_script_t> scripts = ResolveScripts(line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    FaceChoice choice;
    hb_script_t script = scripts[i];
    if (!items.empty() && ClingsToPrevious(c)) {
      choice = items.back().choice;
      script = items.back().script;
      // A mark the base's face lacks is better drawn by a face that has it.
      const bool ignorable =
          u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
      if (!ignorable && choice.face->NominalGlyph(c) == 0) choice.face = &fonts.FaceFor(c);
    } else {
      // The script it is shaped in: a face's vertical forms may differ by script.
      choice = fonts.Choose(c, script);
    }
    if (!items.empty() && items.back().choice == choice && items.back().script == script) {
      ++items.back().length;
    } else {
      items.push_back(Item{i, 1, choice, script});
    }
  }
  return items;
}

}  // namespace toolkit::text
