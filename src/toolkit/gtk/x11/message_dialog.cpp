#include "toolkit/gtk/x11/message_dialog.h"

#include <gtk/gtk.h>

#include <utility>

#include "toolkit/gtk/gobject_ptr.h"
#include "toolkit/gtk/handles.h"
#include "toolkit/gtk/widgets/scaled_window.h"
#include "toolkit/gtk/x11/destroy_watch.h"
#include "toolkit/gtk/x11/window_focus.h"

namespace toolkit::gtk {

namespace {

void OnResponse(GtkDialog*, gint response, gpointer answer) {
  *static_cast<gint*>(answer) = response;
}

gboolean OnMap(GtkWidget* dialog, GdkEvent*, gpointer) {
  // Without a window manager the dialog would not get the keyboard, and Return
  // would go nowhere.
  if (!WindowManagerRunningFor(dialog)) TakeFocus(dialog);
  return FALSE;
}

// Shows the dialog over the window the user was in and runs it until a response; the
// response, GTK_RESPONSE_NONE when it went another way.
gint RunDialog(OwnedWidget owned, const std::string& title, gint focused, double dpi,
               const LoopState& loop) {
  GtkWidget* dialog = owned.get();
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
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), focused);
  // GDK's window scale stays at one: the box grows as the dialogs do.
  ScaleWindow(dialog, dpi / 96.0, dpi);
  gint answer = GTK_RESPONSE_NONE;
  bool closed = false;
  // Any response ends it: a button, Return, Escape, or the close box.
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &answer);
  g_signal_connect(dialog, "map-event", G_CALLBACK(OnMap), nullptr);
  gtk_widget_show(dialog);
  // Destroyed by another program, it is closed.
  const DestroyWatch watch(dialog, [&closed] { closed = true; });
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), focused);
  if (button) gtk_widget_grab_focus(button);
  while (!closed && answer == GTK_RESPONSE_NONE && !loop.quitting) gtk_main_iteration();
  g_signal_handlers_disconnect_by_data(dialog, &answer);
  owned.reset();
  const GObjectPtr<GtkWidget> back = owner.lock();
  if (back && !loop.quitting && gtk_widget_get_mapped(back.get())) TakeFocus(back.get());
  return answer;
}

}  // namespace

void RunMessageDialog(const std::string& text, const std::string& title, double dpi,
                      const LoopState& loop) {
  if (loop.quitting) return;
  RunDialog(OwnedWidget(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                               GTK_BUTTONS_OK, "%s", text.c_str())),
            title, GTK_RESPONSE_OK, dpi, loop);
}

bool RunQuestionDialog(const std::string& text, const std::string& title, const std::string& yes,
                       const std::string& no, double dpi, const LoopState& loop) {
  if (loop.quitting) return false;
  OwnedWidget dialog(gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                            GTK_BUTTONS_NONE, "%s", text.c_str()));
  gtk_dialog_add_button(GTK_DIALOG(dialog.get()), yes.c_str(), GTK_RESPONSE_YES);
  gtk_dialog_add_button(GTK_DIALOG(dialog.get()), no.c_str(), GTK_RESPONSE_NO);
  return RunDialog(std::move(dialog), title, GTK_RESPONSE_NO, dpi, loop) == GTK_RESPONSE_YES;
}

}  // namespace toolkit::gtk
