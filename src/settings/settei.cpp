#include "settings/settei.h"

#include "startup/module1.h"
#include "toolkit/runtime.h"

namespace sorazumi {

namespace {
// The client area as designed, in twips.
constexpr float kClientWidth = 4035;
constexpr float kClientHeight = 7185;
}  // namespace

SETTEI::SETTEI(Module1& module1)
    : toolkit::Form(module1.runtime(), {.geometry = {0, 0, kClientWidth, kClientHeight},
                                        .Caption = "設定",
                                        .BackColor = 0x8000000F,
                                        .style = toolkit::WindowStyle::FixedDialog}),
      module1_(module1) {}

void SETTEI::Form_Load() {
  const toolkit::Screen& screen = module1_.runtime().screen();
  Left((screen.Width() - Width()) / 2);
  Top((screen.Height() - Height()) / 2);
}

}  // namespace sorazumi
