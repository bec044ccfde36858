#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "toolkit/backend.h"

namespace toolkit {

// The window a screen-saver host named cannot be drawn into.
class HostWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GTK on X11, drawing the display into a window of a screen-saver host. The
// screen is that window; the program's one window is the host's; message
// boxes go to standard error, since nothing of ours may come up over the
// host. SIGTERM, SIGINT and SIGHUP, and the host's window destroyed, ask for
// the program's end.
class HostBackend : public Backend {
 public:
  // The host resized its window: the screen has its new size.
  virtual void on_resized(std::function<void()> resized) = 0;
};

// Starts GTK as MakeGtkBackend does and takes `window` (nullopt: the root).
// Throws GtkBackendError without a display, HostWindowError when `window` is
// not a window of it.
std::unique_ptr<HostBackend> MakeHostBackend(int& argc, char**& argv,
                                             std::optional<unsigned long> window);

}  // namespace toolkit
