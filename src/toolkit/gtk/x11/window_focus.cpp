/*
 * Answers who stacks windows and who has the keyboard, and moves the focus, on X displays with or
 * without a window manager. On other displays the window manager and focus checks answer true and
 * TakeFocus does nothing, so callers leave the work to the compositor. TakeFocus relies on
 * ManagedByWindowManager to choose between asking and setting the focus itself. GrabKeyboard and
 * ActiveWindow go through GDK and GTK alone.
 */
#include "toolkit/gtk/x11/window_focus.h"

#include <gdk/gdkx.h>

#include "toolkit/gtk/handles.h"

#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_window_manager.h"

namespace toolkit::gtk {

namespace {

// Natively on Wayland the compositor stacks and focuses every window.
bool OnX11(GtkWidget* window) { return GDK_IS_X11_DISPLAY(gtk_widget_get_display(window)); }

}  // namespace

bool WindowManagerRunningFor(GtkWidget* window) {
  if (!OnX11(window)) return true;
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  XErrorTrap trap(display);
  return WindowManagerRunning(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window));
}

bool ManagedByWindowManager(GtkWidget* window) {
  if (!OnX11(window)) return true;
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  // An override-redirect window bypasses the window manager, so the answer is false even while one
  // runs. If the attributes cannot be read, the running window manager decides.
  if (XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window),
                           &attributes) &&
      attributes.override_redirect)
    return false;
  return WindowManagerRunning(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window));
}

void TakeFocus(GtkWidget* window) {
  // Presenting a hidden window would show it. Natively on Wayland the
  // compositor gives a new window the focus, and asking it again from inside
  // the map floods the connection.
  if (!gtk_widget_get_visible(window) || !OnX11(window)) return;
  // For a managed window this request is all; an unmanaged one goes on to XSetInputFocus.
  gtk_window_present(GTK_WINDOW(window));
  if (ManagedByWindowManager(window)) return;
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  // GTK may count a window as visible before it is viewable on the server, and XSetInputFocus then
  // raises BadMatch.
  XErrorTrap trap(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window), RevertToParent,
                 CurrentTime);
}

bool FocusIsOurs(GtkWidget* window) {
  if (!OnX11(window)) return true;
  GdkDisplay* display = gtk_widget_get_display(window);
  XErrorTrap trap(display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
  // None and PointerRoot are special values, not windows, so they are ruled out before the lookup,
  // which finds windows GDK knows in this process.
  return focus != None && focus != PointerRoot &&
         gdk_x11_window_lookup_for_display(display, focus) != nullptr;
}

unsigned long FocusOwner(GtkWidget* window) {
  if (!OnX11(window)) return None;
  GdkDisplay* display = gtk_widget_get_display(window);
  XErrorTrap trap(display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focus, &revert);
  return focus;
}

bool GrabKeyboard(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (!gdk_window || !gtk_widget_get_mapped(window)) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
  // Only the keyboard is grabbed, so the pointer goes on as before. With owner_events FALSE the
  // keys are reported to this window, not to others of the program.
  return gdk_seat_grab(seat, gdk_window, GDK_SEAT_CAPABILITY_KEYBOARD, FALSE, nullptr, nullptr,
                       nullptr, nullptr) == GDK_GRAB_SUCCESS;
}

GtkWindow* ActiveWindow(GtkWidget* except) {
  // The list is ours to free but holds no references to the windows, so the result is borrowed
  // too: a caller that keeps it across a main loop needs a reference or weak pointer of its own.
  const GListPtr windows(gtk_window_list_toplevels());
  GtkWindow* active = nullptr;
  for (GList* l = windows.get(); l && !active; l = l->next) {
    auto* w = GTK_WINDOW(l->data);
    if (GTK_WIDGET(w) != except && gtk_widget_get_mapped(GTK_WIDGET(w)) && gtk_window_is_active(w))
      active = w;
  }
  return active;
}

}  // namespace toolkit::gtk
