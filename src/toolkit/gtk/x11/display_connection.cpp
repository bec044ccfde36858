#include "toolkit/gtk/x11/display_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "report/log.h"

namespace toolkit::gtk {

namespace {

int OnLostConnection(Display* display) {
  const int error = errno;
  // A server that ended or closed the connection leaves a broken pipe or a
  // reset; anything else is what the system says it is.
  const char* reason = error == EPIPE || error == ECONNRESET || error == 0 || error == EAGAIN
                           ? "the X server ended or closed the connection"
                           : std::strerror(error);
  report::Log(report::Level::kError,
              std::string("lost the X display ") + DisplayString(display) + ": " + reason);
  // As GDK's own handler ends it: nothing of the program runs on a display
  // that is gone, the handlers at exit included.
  _exit(1);
}

}  // namespace

std::string XDisplayOpenFailure(const char* name) {
  if (!name || !*name) return "cannot open an X display: DISPLAY is not set";
  const std::string quoted = std::string("\"") + name + "\"";
  const char* colon = std::strrchr(name, ':');
  if (!colon || colon[1] < '0' || colon[1] > '9')
    return "cannot open the X display " + quoted + ": that is no display's name";
  // GTK says nothing of why: a second try does, through errno.
  errno = 0;
  if (Display* display = XOpenDisplay(name)) {
    XCloseDisplay(display);
    return "cannot open the X display " + quoted;
  }
  const int error = errno;
  if (error == ECONNREFUSED || error == ENOENT)
    return "cannot open the X display " + quoted + ": no X server answers there (" +
           std::strerror(error) + ")";
  if (error == EINVAL && colon != name)
    return "cannot open the X display " + quoted + ": its host cannot be reached";
  // The server answered and said no (Xlib has printed its reason above).
  return "cannot open the X display " + quoted + ": the X server refused the connection";
}

void ReportLostConnection() { XSetIOErrorHandler(&OnLostConnection); }

}  // namespace toolkit::gtk
