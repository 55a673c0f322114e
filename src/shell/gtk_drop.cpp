// Files dragged onto a window from another program (a file manager offers them as a URI list).
// WebKit gives a page no files for such a drop, so the shell takes it off the web view: the drop
// is accepted as a copy, the local paths are kept for the page's `take_dropped_files`, and the page
// hears of it through `veska-files-dropped` with the drop point in its own coordinates. Drags that
// start inside the program stay WebKit's.
#include <string>

#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag from another program that offers a URI list.
bool outside_file_drag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list()) return true;
  return false;
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!outside_file_drag(context)) return FALSE;  // WebKit's own handling
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                      gpointer data) {
  auto window = window_from(data);
  if (!window || !outside_file_drag(context)) return FALSE;
  window->drop_pending = true;
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                           GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto window = window_from(data);
  if (!window || !window->drop_pending) return;  // data WebKit asked for
  window->drop_pending = false;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::filesystem::path> files;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** uri = uris; *uri; ++uri) {
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        files.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  gtk_drag_finish(context, files.empty() ? FALSE : TRUE, FALSE, time);
  if (files.empty() || !window->shows_own_page()) return;
  const std::size_t count = files.size();
  window->dropped_files = std::move(files);
  const double zoom = webkit_web_view_get_zoom_level(window->view());
  Json payload{{"x", x / zoom}, {"y", y / zoom}, {"count", count}};
  window->deliver_event("veska-files-dropped", payload.dump());
}

}  // namespace

void install_file_drop(GtkShellWindow& window) {
  connect_window_signal(window.view(), "drag-motion", G_CALLBACK(on_drag_motion), window);
  connect_window_signal(window.view(), "drag-drop", G_CALLBACK(on_drag_drop), window);
  connect_window_signal(window.view(), "drag-data-received", G_CALLBACK(on_drag_data_received),
                        window);
}

std::vector<std::filesystem::path> GtkShellWindow::take_dropped_files() {
  auto taken = core_.main.call<std::vector<std::filesystem::path>>(
      [self = shared_from_this()](std::function<void(Result<std::vector<std::filesystem::path>>)> done) {
        done(std::exchange(self->dropped_files, {}));
      });
  return taken.ok() ? std::move(taken).value() : std::vector<std::filesystem::path>{};
}

}  // namespace veska::shell
