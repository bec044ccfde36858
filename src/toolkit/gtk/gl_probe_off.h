#pragma once

namespace toolkit::gtk {

// Keeps GDK from probing OpenGL while it opens the display. Its probe loads
// the whole GL stack (with a software renderer, tens of megabytes of it) into
// a program that paints with Cairo alone and never makes a GL context. Made
// before gtk_init and gone after it: GDK reads the choice once, and programs
// started later see the environment as it was. A user's own GDK_GL stands.
class GlProbeOff {
 public:
  // Does nothing unless `off`.
  explicit GlProbeOff(bool off);
  GlProbeOff(const GlProbeOff&) = delete;
  GlProbeOff& operator=(const GlProbeOff&) = delete;
  ~GlProbeOff();

 private:
  bool set_ = false;
};

}  // namespace toolkit::gtk
