#pragma once
#include <cstdint>

namespace toolkit {
class Runtime;
}

namespace sorazumi {

// Turns colour values into plain colours through the platform.
class cTransCol {
 public:
  explicit cTransCol(toolkit::Runtime& runtime) : runtime_(runtime) {}

  // The 0x00BBGGRR colour of `colour` (a plain colour comes back as it is, a
  // display element's is looked up); -1 when it cannot be turned.
  std::int32_t TranslateColor(std::int32_t colour, std::int32_t palette) const;

 private:
  toolkit::Runtime& runtime_;
};

}  // namespace sorazumi
