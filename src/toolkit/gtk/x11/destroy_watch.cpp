#include "toolkit/gtk/x11/destroy_watch.h"

#include <gdk/gdkx.h>

#include <utility>

#include "toolkit/gtk/x11/x_error_trap.h"

namespace toolkit::gtk {

DestroyWatch::DestroyWatch(GtkWidget* toplevel, std::function<void()> gone)
    : widget_(toplevel),
      window_(GDK_WINDOW(
          g_object_ref((gtk_widget_realize(toplevel), gtk_widget_get_window(toplevel))))),
      xid_(GDK_IS_X11_WINDOW(window_.get()) ? GDK_WINDOW_XID(window_.get()) : 0),
      gone_(std::move(gone)) {
  // Elsewhere than on X11 no other program destroys our windows.
  if (xid_ != 0) filter_ = EventFilter(window_.get(), &Filter, this);
}

GdkFilterReturn DestroyWatch::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* w = static_cast<DestroyWatch*>(self);
  const auto* e = static_cast<const XEvent*>(xevent);
  if (e->type != DestroyNotify || e->xdestroywindow.window != w->xid_ ||
      gtk_widget_get_window(w->widget_) != w->window_.get())
    return GDK_FILTER_CONTINUE;
  {
    // GTK still takes the widget for realized and mapped; what it asks of
    // the windows that are gone fails, and nobody needs to know.
    XErrorTrap trap(gdk_window_get_display(w->window_.get()));
    gtk_widget_hide(w->widget_);
    gtk_widget_unrealize(w->widget_);
  }
  // GDK never hears of it: it would take the window for its own, lost.
  const std::function<void()> gone = w->gone_;
  gone();
  return GDK_FILTER_REMOVE;
}

}  // namespace toolkit::gtk
