#include "toolkit/gtk/host/foreign_window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <string>

#include "toolkit/gtk/x11/x_error_trap.h"

namespace toolkit::gtk {

namespace {
constexpr long kOurEvents = StructureNotifyMask | ExposureMask;

std::string IdText(Window xid) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(xid));
  return buf;
}
}  // namespace

ForeignWindow::ForeignWindow(GdkDisplay* display, Window xid)
    : display_(display), xdisplay_(GDK_DISPLAY_XDISPLAY(display)), xid_(xid) {
  XWindowAttributes attributes{};
  gdk_x11_display_error_trap_push(display_);
  const Status got = xid_ != 0 ? XGetWindowAttributes(xdisplay_, xid_, &attributes) : 0;
  if (got) {
    // Another client of this connection (GDK, on the root) keeps its events.
    mask_before_ = attributes.your_event_mask;
    first_serial_ = NextRequest(xdisplay_);
    XSelectInput(xdisplay_, xid_, mask_before_ | kOurEvents);
  }
  // An error here is a window destroyed before it heard of us: none either.
  if (gdk_x11_display_error_trap_pop(display_) != 0 || !got)
    throw ForeignWindowError("no window with the id " + IdText(xid) + " on this display");
  width_ = attributes.width;
  height_ = attributes.height;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  filter_ = EventFilter(nullptr, &ForeignWindow::Filter, this);
}

ForeignWindow::~ForeignWindow() {
  filter_.reset();
  if (!gone_) {
    XErrorTrap trap(display_);
    XSelectInput(xdisplay_, xid_, mask_before_);
    XSync(xdisplay_, False);  // done when we are: the host may look at once
  }
}

void ForeignWindow::add_observer(Observer& observer) { observers_.push_back(&observer); }

void ForeignWindow::remove_observer(Observer& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

GdkFilterReturn ForeignWindow::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  static_cast<ForeignWindow*>(self)->handle(*static_cast<XEvent*>(xevent));
  // GDK knows nothing of the window: what it does with the event is harmless.
  return GDK_FILTER_CONTINUE;
}

void ForeignWindow::handle(const XEvent& event) {
  // Events from before our selection belong to an earlier window that had
  // the same id (ids are reused once their client is gone).
  if (gone_ || event.xany.window != xid_ || event.xany.serial < first_serial_) return;
  // A copy: an observer may end the program and remove itself.
  const std::vector<Observer*> observers = observers_;
  switch (event.type) {
    case ConfigureNotify:
      if (event.xconfigure.window != xid_) return;
      if (event.xconfigure.width == width_ && event.xconfigure.height == height_) return;
      width_ = event.xconfigure.width;
      height_ = event.xconfigure.height;
      for (Observer* o : observers) o->window_resized();
      break;
    case Expose: {
      const PixelRect rect{event.xexpose.x, event.xexpose.y, event.xexpose.width,
                           event.xexpose.height};
      for (Observer* o : observers) o->window_exposed(rect);
      break;
    }
    case DestroyNotify:
      if (event.xdestroywindow.window != xid_) return;
      gone_ = true;
      for (Observer* o : observers) o->window_destroyed();
      break;
    default:
      break;
  }
}

}  // namespace toolkit::gtk
