/*
 * Passes a colour and palette to the platform's translation call, folding a status other than S_OK
 * and a thrown standard exception into one failure value.
 */
#include "dialogs/cTransCol.h"

#include <exception>

#include "report/log.h"
#include "toolkit/device_caps.h"

namespace sorazumi {

std::int32_t cTransCol::TranslateColor(std::int32_t colour, std::int32_t palette) const {
  try {
    std::uint32_t result = 0;
    if (toolkit::OleTranslateColor(runtime_, static_cast<std::uint32_t>(colour),
                                   static_cast<std::uint32_t>(palette), &result) == toolkit::S_OK)
      return static_cast<std::int32_t>(result);
  } catch (const std::exception& e) {
    report::Log(report::Level::kError, std::string("TranslateColor: ") + e.what());
  }
  // A failed status arrives here unlogged, an exception logged; -1 is 0xFFFFFFFF, so no 0x00BBGGRR
  // result can equal it.
  return -1;
}

}  // namespace sorazumi
