/*
 * Plays the host's part: creates and maps a window over a connection of its own, then resizes,
 * remaps or destroys it. Each change ends with a sync, so the server has carried it out when the
 * call returns.
 */
#include "host_window.h"

#include <cstdio>

namespace e2e {

HostWindow::HostWindow(const std::string& display_name, Rect rect, unsigned long background)
    : x_(display_name), rect_(rect) {
  Display* d = x_.get();
  window_ = XCreateSimpleWindow(d, x_.root(), rect.x, rect.y, static_cast<unsigned>(rect.width),
                                static_cast<unsigned>(rect.height), 0, 0, background);
  XMapWindow(d, window_);
  x_.sync();
}

HostWindow::~HostWindow() { destroy(); }

std::string HostWindow::id_text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(window_));
  return buf;
}

void HostWindow::resize(int width, int height) {
  rect_.width = width;
  rect_.height = height;
  XResizeWindow(x_.get(), window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  x_.sync();
}

void HostWindow::remap() {
  XUnmapWindow(x_.get(), window_);
  XMapWindow(x_.get(), window_);
  x_.sync();
}

void HostWindow::destroy() {
  // The id is 0 once the window is gone, so the destructor does nothing after an explicit
  // destroy().
  if (window_ == 0) return;
  XDestroyWindow(x_.get(), window_);
  x_.sync();
  window_ = 0;
}

bool HostWindow::taken_by_another_client() {
  XWindowAttributes a{};
  if (window_ == 0 || !XGetWindowAttributes(x_.get(), window_, &a)) return false;
  // The first mask joins all clients' selections, the second is this connection's own; what
  // remains was selected by someone else.
  return (a.all_event_masks & ~a.your_event_mask & StructureNotifyMask) != 0;
}

}  // namespace e2e
