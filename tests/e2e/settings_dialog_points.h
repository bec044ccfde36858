#pragma once
#include "e2e/harness/rect.h"

namespace e2e {

// A point of the settings dialog in twips from its client area's corner, as
// the dialog lays itself out (15 twips a pixel at 96 dots an inch).
struct Twips {
  int x;
  int y;
};
constexpr Twips kTextBox{240 + 480 + 2775 / 2, 240 + 2640 + 375 / 2};
constexpr Twips kAddButton{240 + 480 + 1092 / 2, 240 + 3360 + 372 / 2};
constexpr Twips kSaveButton{360 + 3495 / 2, 6480 + 492 / 2};
constexpr Rect kListTwips{240 + 480, 240 + 240, 2652, 2220};

}  // namespace e2e
