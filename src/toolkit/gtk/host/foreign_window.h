#pragma once
#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <stdexcept>
#include <vector>

#include "toolkit/graphics/pixel_rect.h"
#include "toolkit/gtk/handles.h"

namespace toolkit::gtk {

// An id that names no window on the display.
class ForeignWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another program's X window that we draw into (a screen-saver host's, or the
// root): its size as it changes, what of it needs painting, its end. Only
// structure and exposure events are asked for: the input stays its owner's.
class ForeignWindow {
 public:
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void window_resized() {}
    virtual void window_exposed(const PixelRect& /*rect*/) {}
    virtual void window_destroyed() {}
  };

  // Throws ForeignWindowError when `xid` names no window of this display.
  ForeignWindow(GdkDisplay* display, Window xid);
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  ~ForeignWindow();

  Display* xdisplay() const { return xdisplay_; }
  GdkDisplay* display() const { return display_; }
  Window xid() const { return xid_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Visual* visual() const { return visual_; }
  int depth() const { return depth_; }
  // Destroyed by its owner: nothing may be sent to it any more.
  bool gone() const { return gone_; }

  void add_observer(Observer& observer);
  void remove_observer(Observer& observer);

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void handle(const XEvent& event);

  GdkDisplay* display_;
  Display* xdisplay_;
  Window xid_;
  long mask_before_ = 0;  // what this connection had selected on it before us
  unsigned long first_serial_ = 0;
  int width_ = 0;
  int height_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  bool gone_ = false;
  std::vector<Observer*> observers_;
  EventFilter filter_;
};

}  // namespace toolkit::gtk
