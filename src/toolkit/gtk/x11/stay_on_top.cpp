#include "toolkit/gtk/x11/stay_on_top.h"

#include <gdk/gdkx.h>

#include "toolkit/gtk/x11/window_focus.h"
#include "toolkit/gtk/x11/x_error_trap.h"
#include "toolkit/gtk/x11/x_window_manager.h"

namespace toolkit::gtk {

namespace {

constexpr char kStaysOnTop[] = "sorazumi-stays-on-top";

gboolean OnVisibility(GtkWidget* window, GdkEventVisibility* event, gpointer) {
  // Partly and fully covered both count; the event that reports an uncovered window ends the cycle
  // without another raise.
  if (event->state != GDK_VISIBILITY_UNOBSCURED) RaiseToTop(window);
  return FALSE;
}

}  // namespace

void StayOnTop(GtkWidget* window) {
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(window))) return;
  // The mark on the object keeps a second call from connecting the handler twice.
  if (g_object_get_data(G_OBJECT(window), kStaysOnTop)) return;
  g_object_set_data(G_OBJECT(window), kStaysOnTop, GINT_TO_POINTER(1));
  // Without this mask the server reports no visibility changes. It is ORed into the present one so
  // that events already selected keep coming.
  if (GdkWindow* gdk_window = gtk_widget_get_window(window))
    gdk_window_set_events(gdk_window, static_cast<GdkEventMask>(gdk_window_get_events(gdk_window) |
                                                                GDK_VISIBILITY_NOTIFY_MASK));
  else
    gtk_widget_add_events(window, GDK_VISIBILITY_NOTIFY_MASK);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  g_signal_connect(window, "visibility-notify-event", G_CALLBACK(OnVisibility), nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  RaiseToTop(window);
}

void RaiseToTop(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (!gdk_window || !GDK_IS_X11_WINDOW(gdk_window)) return;
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  XErrorTrap trap(display);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // Without a window manager nobody else turns the keep-above request into the property, so it is
  // written here.
  if (!ManagedByWindowManager(window))
    AddNetWmState(xdisplay, GDK_WINDOW_XID(gdk_window), "_NET_WM_STATE_ABOVE");
  // For a managed window the request goes to the window manager, which keeps
  // the window in its layer of windows kept above.
  if (gtk_widget_get_mapped(window)) XRaiseWindow(xdisplay, GDK_WINDOW_XID(gdk_window));
}

bool StackOnItsOwn(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (!gdk_window || !GDK_IS_X11_WINDOW(gdk_window)) return false;
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  {
    XErrorTrap trap(display);
    if (UnderXWaylandWindowManager(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window))) {
      // A compositor gives only the windows its X window manager manages
      // what the saver needs: the keyboard (KWin, mutter), its cursor at the
      // map (sway), the map itself (weston). Full-screen and kept above.
      gtk_window_fullscreen(GTK_WINDOW(window));
      return true;
    }
    if (gtk_widget_get_mapped(window) ||
        HeldByWindowManager(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_window)))
      return false;
  }
  gdk_window_set_override_redirect(gdk_window, TRUE);
  return true;
}

}  // namespace toolkit::gtk
