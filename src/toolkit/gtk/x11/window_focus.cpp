#include "toolkit/gtk/x11/window_focus.h"

#include <gdk/gdkx.h>

#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_window_manager.h"

namespace toolkit::gtk {

bool WindowManagerRunningFor(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  XErrorTrap trap(display);
  return WindowManagerRunning(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window));
}

bool ManagedByWindowManager(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window),
                           &attributes) &&
      attributes.override_redirect)
    return false;
  return WindowManagerRunning(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window));
}

void TakeFocus(GtkWidget* window) {
  // Presenting a hidden window would show it.
  if (!gtk_widget_get_visible(window)) return;
  gtk_window_present(GTK_WINDOW(window));
  if (ManagedByWindowManager(window)) return;
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  XErrorTrap trap(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window), RevertToParent,
                 CurrentTime);
}

bool FocusIsOurs(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  XErrorTrap trap(display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
  return focus != None && focus != PointerRoot &&
         gdk_x11_window_lookup_for_display(display, focus) != nullptr;
}

GtkWindow* ActiveWindow(GtkWidget* except) {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  for (GList* l = windows; l && !active; l = l->next) {
    auto* w = GTK_WINDOW(l->data);
    if (GTK_WIDGET(w) != except && gtk_widget_get_mapped(GTK_WIDGET(w)) && gtk_window_is_active(w))
      active = w;
  }
  g_list_free(windows);
  return active;
}

}  // namespace toolkit::gtk
