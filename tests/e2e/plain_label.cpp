// A plain GTK window, titled "plain label": one label in 48-point type and
// nothing else, so that its size is what GTK makes of text in this session
// (its resolution, GDK_DPI_SCALE and GDK_SCALE): the measure for the size of
// the program's own windows.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "plain label");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* label = gtk_label_new("永永永");
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "label { font: 48pt IPAGothic; margin: 0; padding: 0; }", -1,
                                  nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(label), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_container_add(GTK_CONTAINER(window), label);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
