/*
 * Converts red-first hex literals into the blue-first layout of Color at constant initialisation,
 * so both tables are ready before any dynamically initialised static could read them.
 */
#include "toolkit/common_dialogs/standard_colors.h"

namespace toolkit {

namespace {
// Written as 0xRRGGBB, stored as 0x00BBGGRR.
constexpr Color Hex(unsigned rgb) {
  // Red and blue change places while green stays: 0x800000 becomes 0x000080, and 0x008000 is
  // unchanged.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
}  // namespace

const std::array<NamedColor, 16> kFontColors = {{
    {"黒", Hex(0x000000)},
    {"マルーン", Hex(0x800000)},
    {"緑", Hex(0x008000)},
    {"オリーブ", Hex(0x808000)},
    {"ネイビー", Hex(0x000080)},
    {"紫", Hex(0x800080)},
    {"ティール", Hex(0x008080)},
    {"灰色", Hex(0x808080)},
    {"シルバー", Hex(0xC0C0C0)},
    {"赤", Hex(0xFF0000)},
    {"ライム", Hex(0x00FF00)},
    {"黄", Hex(0xFFFF00)},
    {"青", Hex(0x0000FF)},
    {"フクシア", Hex(0xFF00FF)},
    {"水色", Hex(0x00FFFF)},
    {"白", Hex(0xFFFFFF)},
}};

// Indexes run on across source lines of six, so the second row of eight starts at index 8,
// 0xFF0000. 0x400040 stands at both 38 and 46, so a colour does not always identify one index.
const std::array<Color, 48> kBasicColors = {
    Hex(0xFF8080), Hex(0xFFFF80), Hex(0x80FF80), Hex(0x00FF80), Hex(0x80FFFF), Hex(0x0080FF),
    Hex(0xFF80C0), Hex(0xFF80FF), Hex(0xFF0000), Hex(0xFFFF00), Hex(0x80FF00), Hex(0x00FF40),
    Hex(0x00FFFF), Hex(0x0080C0), Hex(0x8080C0), Hex(0xFF00FF), Hex(0x804040), Hex(0xFF8040),
    Hex(0x00FF00), Hex(0x008080), Hex(0x004080), Hex(0x8080FF), Hex(0x800040), Hex(0xFF0080),
    Hex(0x800000), Hex(0xFF8000), Hex(0x008000), Hex(0x008040), Hex(0x0000FF), Hex(0x0000A0),
    Hex(0x800080), Hex(0x8000FF), Hex(0x400000), Hex(0x804000), Hex(0x004000), Hex(0x004040),
    Hex(0x000080), Hex(0x000040), Hex(0x400040), Hex(0x400080), Hex(0x000000), Hex(0x808000),
    Hex(0x808040), Hex(0x808080), Hex(0x408080), Hex(0xC0C0C0), Hex(0x400040), Hex(0xFFFFFF),
};

}  // namespace toolkit
