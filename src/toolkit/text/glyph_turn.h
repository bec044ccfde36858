#pragma once
#include <hb.h>

namespace toolkit::text {

// Whether the glyph `form` is the glyph `along` turned a quarter turn (either
// way, or turned and mirrored, as a face may draw the wave of ～): the outlines,
// drawn at a small size and laid over each other by their centres, look more
// alike with the axes swapped than with them kept. A vertical form drawn as
// it stands, only moved or given another advance, is not turned; so is a
// shape that looks the same either way.
bool IsTurnedForm(hb_font_t* font, hb_codepoint_t along, hb_codepoint_t form);

}  // namespace toolkit::text
