// The page's tooltips (its title attributes, which the web view shows as GTK tooltips) are held
// back from a mouse button press until the pointer has moved away from where it was pressed or has
// left the view. The web view learns the title under the pointer from its web process a moment
// after the pointer comes, often after a quick click: unheld, the tooltip of the button just
// pressed would appear over the menu or dialog that button opened, and stay there while the
// pointer rests.
#include <cmath>

#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

constexpr const char* kHoldKey = "veska-tooltip-hold";
// Farther than this (in pixels) from the press, the pointer is on its way somewhere else.
constexpr double kReleaseDistance = 16.0;

struct TooltipHold {
  bool held = false;
  double x = 0;
  double y = 0;
};

TooltipHold& hold_of(GtkWidget* view) {
  return *static_cast<TooltipHold*>(g_object_get_data(G_OBJECT(view), kHoldKey));
}

gboolean on_press(GtkWidget* view, GdkEventButton* event, gpointer) {
  auto& hold = hold_of(view);
  hold = {true, event->x_root, event->y_root};
  // Asked again now, the view answers nothing: a tooltip shown or about to be shown goes.
  gtk_widget_trigger_tooltip_query(view);
  return FALSE;
}

gboolean on_motion(GtkWidget* view, GdkEventMotion* event, gpointer) {
  auto& hold = hold_of(view);
  if (hold.held && std::hypot(event->x_root - hold.x, event->y_root - hold.y) >= kReleaseDistance)
    hold.held = false;
  return FALSE;
}

gboolean on_leave(GtkWidget* view, GdkEventCrossing*, gpointer) {
  hold_of(view).held = false;
  return FALSE;
}

// Runs before the web view's own answer; while held, that answer is never asked for.
gboolean on_query_tooltip(GtkWidget* view, gint, gint, gboolean keyboard, GtkTooltip*, gpointer) {
  if (keyboard || !hold_of(view).held) return FALSE;
  g_signal_stop_emission_by_name(view, "query-tooltip");
  return FALSE;
}

}  // namespace

void install_tooltip_hold(GtkShellWindow& window) {
  GtkWidget* view = GTK_WIDGET(window.view());
  g_object_set_data_full(G_OBJECT(view), kHoldKey, new TooltipHold(),
                         [](gpointer data) { delete static_cast<TooltipHold*>(data); });
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), nullptr);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(view, "leave-notify-event", G_CALLBACK(on_leave), nullptr);
  g_signal_connect(view, "query-tooltip", G_CALLBACK(on_query_tooltip), nullptr);
}

}  // namespace veska::shell
