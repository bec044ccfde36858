/*
 * Answers two system-style queries from the runtime's backend: the screen's resolution for a
 * form's drawing surface, and the plain colour behind a colour value.
 */
#include "toolkit/device_caps.h"

#include <cmath>

#include "toolkit/runtime.h"
#include "toolkit/system_colors.h"

namespace toolkit {

int GetDeviceCaps(Runtime& runtime, std::uint32_t hdc, int index) {
  if (!runtime.form_with_dc(hdc)) return 0;
  const ScreenMetrics m = runtime.backend().screen();
  if (index == LOGPIXELSY) return static_cast<int>(std::lround(m.dpi_y));
  if (index == LOGPIXELSX) return static_cast<int>(std::lround(m.dpi_x));
  return 0;
}

std::int32_t OleTranslateColor(Runtime& runtime, std::uint32_t color, std::uint32_t,
                               std::uint32_t* result) {
  if (!result) return E_INVALIDARG;
  // A zero top byte marks a plain colour.
  if ((color & 0xFF000000u) == 0) {
    *result = color;
    return S_OK;
  }
  // 0x8000000F passes this test, while 0x80000100 does not. An index for which the backend has no
  // colour falls through to the error.
  if ((color & 0xFFFFFF00u) == 0x80000000u) {
    if (const auto c = runtime.backend().system_color(SystemColorIndex(color))) {
      *result = *c;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

}  // namespace toolkit
