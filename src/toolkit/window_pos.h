#pragma once
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace toolkit {

constexpr int HWND_TOPMOST = -1;
constexpr unsigned SWP_NOSIZE = 0x1;
constexpr unsigned SWP_NOMOVE = 0x2;

// Changes a window's stacking, place and size. `insert_after` HWND_TOPMOST puts
// it above every window that is not topmost; with SWP_NOMOVE | SWP_NOSIZE the
// place and size stay.
inline int SetWindowPos(Form& form, int insert_after, int x, int y, int cx, int cy,
                        unsigned flags) {
  if (insert_after == HWND_TOPMOST) form.make_topmost();
  const float tx = form.runtime().screen().TwipsPerPixelX();
  const float ty = form.runtime().screen().TwipsPerPixelY();
  if (!(flags & SWP_NOMOVE)) {
    form.Left(x * tx);
    form.Top(y * ty);
  }
  if (!(flags & SWP_NOSIZE)) {
    form.Width(cx * tx);
    form.Height(cy * ty);
  }
  return 1;
}

}  // namespace toolkit
