#include "toolkit/gtk/x11/x_window_recovery.h"

#include <gdk/gdkx.h>

#include <utility>

#include "toolkit/gtk/x11/x_error_trap.h"

namespace toolkit::gtk {

XWindowRecovery::XWindowRecovery(GtkWidget* window, Events events)
    : window_(window),
      events_(std::move(events)),
      destroy_event_(window_, "destroy-event", G_CALLBACK(OnDestroyEvent), this),
      realize_(window_, "realize", G_CALLBACK(OnRealize), this) {
  if (gtk_widget_get_realized(window_)) watch();
  // The program's hidden leader window carries its name: destroyed, it
  // closes the program's windows.
  GdkDisplay* display = gtk_widget_get_display(window_);
  if (GdkWindow* leader =
          GDK_IS_X11_DISPLAY(display) ? gdk_display_get_default_group(display) : nullptr)
    leader_ = EventFilter(leader, &OnLeaderEvent, this);
}

void XWindowRecovery::make_anew() {
  if (!gone_) return;
  gone_ = false;
  gtk_widget_realize(window_);
}

void XWindowRecovery::OnRealize(GtkWidget*, gpointer self) {
  static_cast<XWindowRecovery*>(self)->watch();
}

void XWindowRecovery::watch() {
  // Only an X window can be destroyed by another program.
  if (GDK_IS_X11_WINDOW(gtk_widget_get_window(window_)))
    destroy_watch_ = std::make_unique<DestroyWatch>(window_, [this] { destroyed(); });
}

GdkFilterReturn XWindowRecovery::OnLeaderEvent(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* r = static_cast<XWindowRecovery*>(self);
  const XEvent* e = static_cast<const XEvent*>(xevent);
  if (e->type != DestroyNotify) return GDK_FILTER_CONTINUE;
  // Ended, nothing is left for GDK to do with it; else the other windows
  // hear of it too.
  return r->events_.leader_destroyed() ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

gboolean XWindowRecovery::OnDestroyEvent(GtkWidget*, GdkEvent*, gpointer self) {
  // Should GDK have heard of it first.
  auto* r = static_cast<XWindowRecovery*>(self);
  {
    XErrorTrap trap(gtk_widget_get_display(r->window_));
    gtk_widget_hide(r->window_);
    gtk_widget_unrealize(r->window_);
  }
  r->destroyed();
  return TRUE;  // the widget is ours, and outlives its X window
}

void XWindowRecovery::destroyed() {
  if (gone_) return;
  gone_ = true;
  events_.destroyed();
}

}  // namespace toolkit::gtk
