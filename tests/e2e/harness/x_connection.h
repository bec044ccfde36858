#pragma once
#include <X11/Xlib.h>

#include <string>

namespace e2e {

// One Xlib connection of the harness. X errors on it are ignored (the windows
// it looks at belong to other processes and may vanish any time); errors on
// other connections of the process still go to whoever handled them before.
class XConnection {
 public:
  explicit XConnection(const std::string& display_name);
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection();

  Display* get() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }
  void sync() const { XSync(display_, False); }

 private:
  Display* display_ = nullptr;
};

}  // namespace e2e
