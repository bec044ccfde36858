#pragma once
#include <hb.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "toolkit/text/font_set.h"

namespace toolkit::text {

// A stretch of one line that is shaped in one go: one face, one orientation,
// one script.
struct Item {
  std::size_t start = 0;  // in code points of the line
  std::size_t length = 0;
  FaceChoice choice;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// Splits a line into items. Common and inherited characters (punctuation,
// marks) take the script of the text around them, Han where there is none;
// marks and joiners stay with the face of the character they belong to.
std::vector<Item> Itemize(std::u32string_view line, FontSet& fonts);

}  // namespace toolkit::text
