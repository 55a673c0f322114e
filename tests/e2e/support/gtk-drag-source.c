/* A file manager's part in a drag: a small GTK window whose button can be dragged, offering the
 * given files as a URI list (text/uri-list), as file managers do. Prints "ready <window id>" once
 * shown, "action copy" when the window under the pointer would take a copy, and "sent" when a drop
 * target took the data; exits after the drag ends.
 * Usage: veska-gtk-drag-source <file>... */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>

static char** uris;

static void on_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                   guint time, gpointer user) {
  (void)widget, (void)context, (void)info, (void)time, (void)user;
  gtk_selection_data_set_uris(data, uris);
  printf("sent\n");
  fflush(stdout);
}

static void on_end(GtkWidget* widget, GdkDragContext* context, gpointer user) {
  (void)widget, (void)context, (void)user;
  gtk_main_quit();
}

static void on_action(GdkDragContext* context, GdkDragAction action, gpointer user) {
  (void)context, (void)user;
  printf("action %s\n", action == GDK_ACTION_COPY ? "copy" : action ? "other" : "none");
  fflush(stdout);
}

static void on_begin(GtkWidget* widget, GdkDragContext* context, gpointer user) {
  (void)widget, (void)user;
  g_signal_connect(context, "action-changed", G_CALLBACK(on_action), NULL);
}

static gboolean on_shown(GtkWidget* window, GdkEvent* event, gpointer user) {
  (void)event, (void)user;
  printf("ready %lu\n", (unsigned long)GDK_WINDOW_XID(gtk_widget_get_window(window)));
  fflush(stdout);
  return FALSE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    fprintf(stderr, "usage: %s <file>...\n", argv[0]);
    return 2;
  }
  uris = g_new0(char*, argc);
  for (int i = 1; i < argc; i++) uris[i - 1] = g_filename_to_uri(argv[i], NULL, NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Files");
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  GtkWidget* button = gtk_button_new_with_label("drag me");
  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(button, "drag-data-get", G_CALLBACK(on_get), NULL);
  g_signal_connect(button, "drag-begin", G_CALLBACK(on_begin), NULL);
  g_signal_connect(button, "drag-end", G_CALLBACK(on_end), NULL);
  gtk_container_add(GTK_CONTAINER(window), button);
  g_signal_connect(window, "map-event", G_CALLBACK(on_shown), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
