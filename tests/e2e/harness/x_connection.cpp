#include "e2e/harness/x_connection.h"

#include <mutex>
#include <set>

#include "e2e/harness/harness_error.h"

namespace e2e {

namespace {

// Xlib has one error handler for the whole process, so the harness keeps the
// set of its own connections beside the handler it replaced.
struct ErrorRouting {
  std::mutex mutex;
  std::set<Display*> ours;
  XErrorHandler previous = nullptr;
  bool installed = false;
};

ErrorRouting& Routing() {
  static ErrorRouting routing;
  return routing;
}

int OnXError(Display* display, XErrorEvent* event) {
  ErrorRouting& r = Routing();
  XErrorHandler previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.ours.count(display)) return 0;
    previous = r.previous;
  }
  return previous ? previous(display, event) : 0;
}

}  // namespace

XConnection::XConnection(const std::string& display_name) {
  display_ = XOpenDisplay(display_name.c_str());
  if (!display_) throw HarnessError("cannot open X display " + display_name);
  ErrorRouting& r = Routing();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.ours.insert(display_);
  if (!r.installed) {
    r.previous = XSetErrorHandler(&OnXError);
    r.installed = true;
  }
}

XConnection::~XConnection() {
  // Errors still on their way (a window that vanished under a request) must
  // reach our handler, not the default one, which ends the process.
  XSync(display_, False);
  {
    ErrorRouting& r = Routing();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.ours.erase(display_);
  }
  XCloseDisplay(display_);
}

}  // namespace e2e
