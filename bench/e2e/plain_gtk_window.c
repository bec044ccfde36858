/* The yardstick for start-up time: the least a GTK program does before its
 * first window is on screen. Shows one window and exits soon after it is mapped. */
#include <gtk/gtk.h>

static gboolean quit(gpointer data) {
  (void)data;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

/* Stays a moment after the map, so that an observer can still read the title
 * of the window it saw mapped. */
static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer data) {
  (void)widget;
  (void)event;
  (void)data;
  g_timeout_add(300, quit, NULL);
  return FALSE;
}

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "plain_gtk_window");
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 240);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
