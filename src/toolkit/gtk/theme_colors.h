#pragma once
#include <gtk/gtk.h>

#include <optional>

#include "toolkit/graphics/color.h"

namespace toolkit::gtk {

// The theme's colour for a display element (a classic system colour index) as
// 0x00BBGGRR: the window background for the button face, the text colour for
// window and button text. Nullopt for other elements, and where the theme
// gives no solid colour.
std::optional<Color> ThemeSystemColor(GdkScreen* screen, int index);

}  // namespace toolkit::gtk
