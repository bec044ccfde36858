#pragma once
#include <gdk/gdkx.h>

namespace toolkit::gtk {

// X errors raised while this lives are ignored: the windows we look at or change
// may belong to other programs and vanish at any moment.
class XErrorTrap {
 public:
  explicit XErrorTrap(GdkDisplay* display) : display_(display) {
    gdk_x11_display_error_trap_push(display_);
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  ~XErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }

 private:
  GdkDisplay* display_;
};

}  // namespace toolkit::gtk
