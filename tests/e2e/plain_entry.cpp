// A plain GTK window, titled "plain entry": a GtkEntry and the window's
// default button "OK", which the entry's Return presses, as in any GTK
// dialog. What input methods do in it is what GTK itself does, the measure
// for the program's own text boxes. Prints "text TEXT" after each change of
// the entry and "clicked" for each press of the button.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void OnChanged(GtkEditable* entry, gpointer) {
  std::printf("text %s\n", gtk_entry_get_text(GTK_ENTRY(entry)));
}

void OnClicked(GtkButton*, gpointer) { std::printf("clicked\n"); }

// Without a window manager nobody else hands it the keyboard.
gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer) {
  gtk_window_present(GTK_WINDOW(window));
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "plain entry");
  gtk_window_set_default_size(GTK_WINDOW(window), 320, -1);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  GtkWidget* ok = gtk_button_new_with_label("OK");
  gtk_widget_set_can_default(ok, TRUE);
  gtk_box_pack_start(GTK_BOX(box), entry, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), ok, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_grab_default(ok);
  g_signal_connect(entry, "changed", G_CALLBACK(OnChanged), nullptr);
  g_signal_connect(ok, "clicked", G_CALLBACK(OnClicked), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
