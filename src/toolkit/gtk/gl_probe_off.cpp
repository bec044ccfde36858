/*
 * Sets GDK_GL for the object's lifetime and removes it afterwards only if it was set here.
 */
#include "toolkit/gtk/gl_probe_off.h"

#include <cstdlib>

namespace toolkit::gtk {

namespace {
constexpr char kGl[] = "GDK_GL";
}

GlProbeOff::GlProbeOff(bool off) {
  if (!off || std::getenv(kGl) != nullptr) return;
  set_ = setenv(kGl, "disable", 1) == 0;
}

GlProbeOff::~GlProbeOff() {
  if (set_) unsetenv(kGl);
}

}  // namespace toolkit::gtk
