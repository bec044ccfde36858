#include "toolkit/gtk/x11/message_dialog.h"

#include <gtk/gtk.h>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/widgets/scaled_window.h"
#include "toolkit/gtk/x11/destroy_watch.h"
#include "toolkit/gtk/x11/window_focus.h"

namespace toolkit::gtk {

namespace {

void OnResponse(GtkDialog*, gint, gpointer closed) { *static_cast<bool*>(closed) = true; }

gboolean OnMap(GtkWidget* dialog, GdkEvent*, gpointer) {
  // Without a window manager the dialog would not get the keyboard, and Return
  // would go nowhere.
  if (!WindowManagerRunningFor(dialog)) TakeFocus(dialog);
  return FALSE;
}

}  // namespace

void RunMessageDialog(const std::string& text, const std::string& title, double dpi,
                      const LoopState& loop) {
  if (loop.quitting) return;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // Over the window the user was in (a modal dialog, say), which takes the
  // keyboard back afterwards.
  GObjectWeakPtr<GtkWidget> owner;
  if (GtkWindow* active = ActiveWindow(dialog)) {
    owner.reset(GTK_WIDGET(active));
    gtk_window_set_transient_for(GTK_WINDOW(dialog), active);
  }
  gtk_window_set_position(GTK_WINDOW(dialog),
                          owner.lock() ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // GDK's window scale stays at one: the box grows as the dialogs do.
  ScaleWindow(dialog, dpi / 96.0, dpi);
  bool closed = false;
  // Any response ends it: OK, Return, Escape, or the close box.
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &closed);
  g_signal_connect(dialog, "map-event", G_CALLBACK(OnMap), nullptr);
  gtk_widget_show(dialog);
  // Destroyed by another program, it is closed.
  const DestroyWatch watch(dialog, [&closed] { closed = true; });
  GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  if (ok) gtk_widget_grab_focus(ok);
  while (!closed && !loop.quitting) gtk_main_iteration();
  g_signal_handlers_disconnect_by_data(dialog, &closed);
  gtk_widget_destroy(dialog);
  const GObjectPtr<GtkWidget> back = owner.lock();
  if (back && !loop.quitting && gtk_widget_get_mapped(back.get())) TakeFocus(back.get());
}

}  // namespace toolkit::gtk
