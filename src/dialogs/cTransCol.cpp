/*
 * Asks the platform for the plain colour; an error status and a standard exception both end as -1,
 * so the caller has one value to test.
 */
#include "dialogs/cTransCol.h"

#include <cstdio>
#include <exception>

#include "toolkit/device_caps.h"

namespace sorazumi {

std::int32_t cTransCol::TranslateColor(std::int32_t colour, std::int32_t palette) const {
  try {
    std::uint32_t result = 0;
    if (toolkit::OleTranslateColor(runtime_, static_cast<std::uint32_t>(colour),
                                   static_cast<std::uint32_t>(palette), &result) == toolkit::S_OK)
      return static_cast<std::int32_t>(result);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorazumi: TranslateColor: %s\n", e.what());
  }
  // Cannot be mistaken for a 0x00BBGGRR colour, whose top byte is 0.
  return -1;
}

}  // namespace sorazumi
