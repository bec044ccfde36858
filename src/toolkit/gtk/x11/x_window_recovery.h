#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/signal_connection.h"
#include "toolkit/gtk/x11/destroy_watch.h"

namespace toolkit::gtk {

// What becomes of a top-level window whose X window another program
// destroys: the widget outlives it and gets a new X window, as it was, when
// asked. Also hears of the end of the program's leader window, which carries
// the program's name.
class XWindowRecovery {
 public:
  struct Events {
    // The X window is gone; the widget is unrealized.
    std::function<void()> destroyed;
    // The leader window is gone; true when that ended the program.
    std::function<bool()> leader_destroyed;
  };

  XWindowRecovery(GtkWidget* window, Events events);
  XWindowRecovery(const XWindowRecovery&) = delete;
  XWindowRecovery& operator=(const XWindowRecovery&) = delete;

  // Destroyed from outside, and not yet made anew.
  bool gone() const { return gone_; }
  // Every X window of the window and of its controls comes anew.
  void make_anew();

 private:
  static gboolean OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer self);
  static GdkFilterReturn OnLeaderEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static void OnRealize(GtkWidget*, gpointer self);
  void watch();
  void destroyed();

  GtkWidget* window_;  // outlives this
  Events events_;
  SignalConnection destroy_event_;
  SignalConnection realize_;
  EventFilter leader_;
  bool gone_ = false;
  std::unique_ptr<DestroyWatch> destroy_watch_;
};

}  // namespace toolkit::gtk
