#pragma once
#include <array>
#include <cstdint>

#include "toolkit/common_dialogs/records.h"

namespace toolkit {
class Runtime;
}

namespace sorazumi {

// Runs the colour dialog with a starting colour and sixteen colours of the
// user's own that it keeps, and gives back what the user left.
class cColor {
 public:
  explicit cColor(toolkit::Runtime& runtime);
  ~cColor();
  cColor(const cColor&) = delete;
  cColor& operator=(const cColor&) = delete;

  // The colour the dialog starts on and gave: no translation either way.
  std::int32_t Color() const;
  void Color(std::int32_t v);
  // Index 0 to 15: read translated to a plain colour, written as it is;
  // any other index reads 0 and writes nothing.
  std::int32_t CustomColor(int index) const;
  void CustomColor(int index, std::int32_t v);

  // True when the user chose a colour with OK; the custom colours are then
  // those the dialog left. A failure inside goes to the caller.
  bool ShowColor(std::uint32_t owner_hwnd, std::int32_t flags);

  std::uint8_t Red() const;
  std::uint8_t Green() const;
  std::uint8_t Blue() const;

 private:
  void Class_Initialize();
  void Class_Terminate();

  toolkit::Runtime& runtime_;
  toolkit::CHOOSECOLORA record_{};
  std::array<std::int32_t, 16> custom_{};
};

}  // namespace sorazumi
