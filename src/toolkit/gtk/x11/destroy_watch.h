#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"

namespace toolkit::gtk {

// Tells when another program destroys the X window of a realized top-level
// widget, before GDK and GTK hear of it: the widget is unrealized at once,
// while GTK can still let go of it and of its children cleanly, then `gone`
// runs. Unrealizing the widget oneself destroys the window quietly.
class DestroyWatch {
 public:
  DestroyWatch(GtkWidget* toplevel, std::function<void()> gone);
  DestroyWatch(const DestroyWatch&) = delete;
  DestroyWatch& operator=(const DestroyWatch&) = delete;

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);

  GtkWidget* widget_;
  GObjectPtr<GdkWindow> window_;
  unsigned long xid_;
  std::function<void()> gone_;
  EventFilter filter_;
};

}  // namespace toolkit::gtk
