// Files dragged onto a window from another program (a file manager offers them as a URI list).
// WebKit gives a page no files for such a drop, so the shell takes it off the web view: the drop
// is accepted as a copy, the local paths are kept for the page's `take_dropped_files`, and the page
// hears of it through `veska-files-dropped` with the drop point in its own coordinates. Drags that
// start inside the program stay WebKit's.
//
// A drag a page starts (a slide card, a layer row) is begun by the web view only once the page's
// process has seen the pointer pass the drag threshold and answered. A button let go before then
// never reaches the drag: GTK waits for a release that came already, the drag picture follows the
// pointer with the button up, and the slide is dropped wherever the next click happens to be. A
// drag begun with its button already up is finished here the way the user meant it. GTK tells the
// place under the drag where it is only on pointer motion, and only once that place answered the
// last position, so the pointer is nudged by a pixel and back until the window under it has been
// told the pointer's place (its "drag-motion" there); then the release is handed to the drag, which
// drops there. Without that within `kLateReleaseLimitMs` the release is handed over all the same,
// which ends the drag (dropping where the page last accepted it, or nowhere).
#include <cstdlib>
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

constexpr guint kLateReleaseLimitMs = 3000;
constexpr guint kNudgeMs = 40;
constexpr GdkModifierType kButtons =
    static_cast<GdkModifierType>(GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);

// A drag begun after its button was let go, until the release is handed to it.
struct LateRelease {
  GtkWidget* widget = nullptr;        // the web view that began the drag (a reference)
  GdkDragContext* context = nullptr;  // (a reference)
  GdkDevice* pointer = nullptr;
  GdkScreen* screen = nullptr;
  gint x_root = 0;                    // where the button was let go (the pointer since)
  gint y_root = 0;
  guint nudge = 0;                    // the timeout that nudges the pointer
  guint limit = 0;                    // the timeout that releases without an answer
  bool aside = false;                 // the pointer is a pixel to the right of its place
  bool placed = false;                // the window under the pointer was told its place
  bool released = false;
};

// The one drag begun late that is under way (drags happen one at a time).
LateRelease* late_drag = nullptr;

// Puts a button release of the drag's pointer into the display's queue, whose dispatch offers
// events to the drag first (it holds the pointer's grab).
void release_late(LateRelease* late) {
  if (late->released) return;
  late->released = true;
  GdkWindow* window = gdk_drag_context_get_source_window(late->context);
  if (!window) return;
  GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.button = 1;
  event->button.x_root = late->x_root;
  event->button.y_root = late->y_root;
  gdk_event_set_device(event, late->pointer);
  gdk_event_set_screen(event, late->screen);
  gdk_event_put(event);
  gdk_event_free(event);
}

void warp(LateRelease* late, bool aside) {
  late->aside = aside;
  gdk_device_warp(late->pointer, late->screen, late->x_root + (aside ? 1 : 0), late->y_root);
  gdk_display_flush(gdk_screen_get_display(late->screen));
}

// Releases once the window under the pointer was told its place and the drag knows what that
// window does with it; the pointer is back in its place first.
gboolean on_nudge(gpointer data) {
  auto* late = static_cast<LateRelease*>(data);
  if (late->placed && gdk_drag_context_get_selected_action(late->context) != 0) {
    late->nudge = 0;
    if (late->aside) warp(late, false);
    release_late(late);
    return G_SOURCE_REMOVE;
  }
  warp(late, !late->aside);
  return G_SOURCE_CONTINUE;
}

gboolean on_late_limit(gpointer data) {
  auto* late = static_cast<LateRelease*>(data);
  late->limit = 0;
  if (late->nudge) g_source_remove(late->nudge);
  late->nudge = 0;
  if (late->aside) warp(late, false);
  release_late(late);
  return G_SOURCE_REMOVE;
}

void on_late_end(GtkWidget* widget, GdkDragContext*, gpointer data) {
  auto* late = static_cast<LateRelease*>(data);
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_late_end), data);
  if (late->nudge) g_source_remove(late->nudge);
  if (late->limit) g_source_remove(late->limit);
  if (late_drag == late) late_drag = nullptr;
  g_object_unref(late->context);
  g_object_unref(late->widget);
  delete late;
}

void on_drag_begin(GtkWidget* widget, GdkDragContext* context, gpointer) {
  GdkDevice* pointer = gdk_drag_context_get_device(context);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!pointer || !window || late_drag) return;
  GdkModifierType state = static_cast<GdkModifierType>(0);
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &state);
  if (state & kButtons) return;  // still held: GTK sees its release
  auto* late = new LateRelease{};
  late->widget = GTK_WIDGET(g_object_ref(widget));
  late->context = GDK_DRAG_CONTEXT(g_object_ref(context));
  late->pointer = pointer;
  gdk_device_get_position(pointer, &late->screen, &late->x_root, &late->y_root);
  late_drag = late;
  g_signal_connect(widget, "drag-end", G_CALLBACK(on_late_end), late);
  late->nudge = g_timeout_add(kNudgeMs, on_nudge, late);
  late->limit = g_timeout_add(kLateReleaseLimitMs, on_late_limit, late);
}

// Whether the place the window under a late drag was told is where the pointer was let go.
void note_late_place(GtkWidget* widget, gint x, gint y) {
  LateRelease* late = late_drag;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!late || late->placed || !window) return;
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  if (std::abs(origin_x + x - late->x_root) <= 1 && std::abs(origin_y + y - late->y_root) <= 1)
    late->placed = true;
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
  note_late_place(widget, x, y);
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
  connect_window_signal(window.view(), "drag-begin", G_CALLBACK(on_drag_begin), window);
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
