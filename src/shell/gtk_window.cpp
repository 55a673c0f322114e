// Windows by label: a GtkWindow holding one WebKitWebView with its own user-content manager.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/timing.h"
#include "manifest/manifest.h"
#include "shell/gtk_internal.h"
#include "shell/media_permission.h"

namespace veska::shell {

namespace {

// Delivers one native event into a page; read by the page API's listener.
constexpr const char* kDeliverEvent =
    "window.dispatchEvent(new CustomEvent(type, { detail: { event: event, payload: "
    "JSON.parse(payload) } }));";

bool valid_label(std::string_view label) {
  if (label.empty()) return false;
  return std::all_of(label.begin(), label.end(), [](char c) {
    return g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

bool own_address(const char* uri) {
  return uri != nullptr && g_str_has_prefix(uri, (std::string(manifest::kOrigin) + "/").c_str());
}

// Addresses a window may be taken to: our pages and, in frames, our pages' blobs (the main frame
// refuses blobs when their response arrives). Blank and srcdoc documents are refused: the policy
// cannot tell the main frame from a frame, and the main frame must never leave our pages (the work
// in it would be lost). A new frame's first empty document is made without asking.
bool navigation_allowed(const char* uri) {
  if (uri == nullptr) return false;
  if (own_address(uri)) return true;
  return g_str_has_prefix(uri,
                          (std::string("blob:") + std::string(manifest::kOrigin) + "/").c_str());
}

void free_weak_window(gpointer data, GClosure*) {
  delete static_cast<std::weak_ptr<GtkShellWindow>*>(data);
}

// ---- signal trampolines ----

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto window = window_from(data);
  return window ? window->on_delete() : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  if (auto window = window_from(data)) window->on_widget_destroyed();
}

gboolean on_window_state_event(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  if (auto window = window_from(data)) window->on_window_state(event);
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (auto window = window_from(data)) {
    WindowEvent event{WindowEventKind::Focused};
    window->core().dispatch_window_event(*window, event);
  }
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
  if (auto window = window_from(data)) {
    WindowEvent event{WindowEventKind::Unfocused};
    window->core().dispatch_window_event(*window, event);
  }
  return FALSE;
}

// Connected after the default handler: only keys that the page left alone arrive here.
gboolean on_unhandled_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto window = window_from(data);
  return window ? window->on_key(event, true) : FALSE;
}

gboolean on_key_release(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto window = window_from(data);
  return window ? window->on_key(event, false) : FALSE;
}

void on_view_close_signal(WebKitWebView*, gpointer data) {
  if (auto window = window_from(data)) window->on_view_close();
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(navigation);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (navigation_allowed(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        g_debug("navigation refused: %s", uri ? uri : "(none)");
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Nothing is ever downloaded into a window: what it cannot show is dropped. The main frame
      // shows our own pages only (frames may show our blobs).
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (webkit_response_policy_decision_is_main_frame_main_resource(response) && !own_address(uri)) {
        g_debug("main-frame navigation refused: %s", uri ? uri : "(none)");
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

// Camera and microphone only, and only for a window that asked for them on one of our pages;
// every other kind (screen capture among them) is left to the web view, which refuses it.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  auto window = window_from(data);
  MediaRequest media;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* user_media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    media.audio = webkit_user_media_permission_is_for_audio_device(user_media);
    media.video = webkit_user_media_permission_is_for_video_device(user_media);
    media.display = webkit_user_media_permission_is_for_display_device(user_media);
  } else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    media.device_list = true;
  } else {
    return FALSE;
  }
  switch (answer_media_request(media, window && window->config().allow_media_capture,
                               window && window->shows_own_page())) {
    case MediaAnswer::Grant:
      webkit_permission_request_allow(request);
      return TRUE;
    case MediaAnswer::Deny:
      webkit_permission_request_deny(request);
      return TRUE;
    case MediaAnswer::LeaveToWebView:
      break;
  }
  return FALSE;
}

// The web view's own menu, without the entries that would navigate, reload or download.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  static constexpr std::array kRemoved = {
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
  };
  std::vector<WebKitContextMenuItem*> doomed;
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    auto action = webkit_context_menu_item_get_stock_action(entry);
    if (std::find(kRemoved.begin(), kRemoved.end(), action) != kRemoved.end())
      doomed.push_back(entry);
  }
  for (auto* entry : doomed) webkit_context_menu_remove(menu, entry);
  // Drop separators left at either end.
  while (webkit_context_menu_get_n_items(menu) > 0) {
    auto* first = webkit_context_menu_first(menu);
    if (!webkit_context_menu_item_is_separator(first)) break;
    webkit_context_menu_remove(menu, first);
  }
  while (webkit_context_menu_get_n_items(menu) > 0) {
    auto* last = webkit_context_menu_last(menu);
    if (!webkit_context_menu_item_is_separator(last)) break;
    webkit_context_menu_remove(menu, last);
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

// With the shell's debug messages on, "page painted: <label>" follows "page loaded" once the page
// has drawn a complete frame: the editor after its first render (or its start-up failure), other
// pages two frames after loading. Runs in its own script world, so the page never sees it.
constexpr const char* kPaintedProbe = R"JS(
const root = document.documentElement;
const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
if (location.pathname.endsWith('/index-pembrix.html')) {
  while (!root.hasAttribute('data-veska-editor-ready') && !root.hasAttribute('data-veska-editor-init-error'))
    await new Promise((resolve) => setTimeout(resolve, 25));
}
await frame();
await frame();
return true;
)JS";

void on_painted_probe(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::string> label(static_cast<std::string*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    g_debug("page painted: %s", label->c_str());
    g_object_unref(value);
  }
  if (error) g_error_free(error);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer data) {
  if (load_event == WEBKIT_LOAD_COMMITTED) core::log_timing("page-committed");
  if (load_event != WEBKIT_LOAD_FINISHED) return;
  core::log_timing("page-loaded");
  settle_cache_model(view);
  if (auto window = window_from(data)) {
    const char* uri = webkit_web_view_get_uri(view);
    g_debug("page loaded: %s %s", window->label().c_str(), uri ? uri : "");
    if (!g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, G_LOG_DOMAIN)) {
      webkit_web_view_call_async_javascript_function(
          view, kPaintedProbe, -1, nullptr, "veska-painted-probe", nullptr, nullptr,
          on_painted_probe, new std::string(window->label()));
    }
  }
}

// The print dialog of a print window offers pages of the slide's size and orientation.
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto window = window_from(data);
  if (!window || !window->config().print_page_mm) return FALSE;
  auto [width, height] = *window->config().print_page_mm;
  GtkPageSetup* setup = page_setup_mm(width, height);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(setup);
  return FALSE;  // WebKit runs its print dialog
}

gboolean on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                   gpointer data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return FALSE;
  auto window = window_from(data);
  g_warning("the page of window %s ended unexpectedly; loading it again",
            window ? window->label().c_str() : "?");
  webkit_web_view_reload(view);
  return TRUE;
}

// Turns on one of WebKit's named features, where this WebKit has it.
void enable_feature(WebKitSettings* settings, std::string_view identifier) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (identifier == webkit_feature_get_identifier(feature))
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
  }
  webkit_feature_list_unref(features);
}

WebKitSettings* make_settings(const ShellCore& core, const WindowConfig& config) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, config.allow_media_capture ? TRUE : FALSE);
  // Under automation a window that may capture sees WebKit's mock camera and microphone, so that
  // program tests record whole takes without devices.
  if (core.options.automation && config.allow_media_capture)
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  // A composited window has its layers put together again, by Mesa's software GL where there is
  // no GPU, only where they changed instead of over the whole window for each frame (a toggle of
  // the rulers: 78 ms of the web process's time instead of 100).
  if (config.composited) enable_feature(settings, "UseDamagingInformationForCompositing");
  if (!config.composited)
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Page console messages go to standard output under automation or with the shell's debug
  // messages on (G_MESSAGES_DEBUG=veska).
  bool console =
      core.options.automation || !g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, G_LOG_DOMAIN);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, console ? TRUE : FALSE);
  return settings;
}


// No tooltip after a click until the pointer moves on. The page's process answers the motion that
// brought the pointer to a control with that control's title a moment later, often after the click
// that followed it had opened the control's menu, and the title then came up over the menu.
constexpr const char* kTooltipQuiet = "veska-tooltip-quiet";

gboolean on_view_button(GtkWidget* view, GdkEventButton*, gpointer) {
  g_object_set_data(G_OBJECT(view), kTooltipQuiet, GINT_TO_POINTER(1));
  return FALSE;
}

gboolean on_view_motion(GtkWidget* view, GdkEventMotion*, gpointer) {
  g_object_set_data(G_OBJECT(view), kTooltipQuiet, nullptr);
  return FALSE;
}

gboolean on_query_tooltip(GtkWidget* view, gint, gint, gboolean keyboard, GtkTooltip*, gpointer) {
  if (keyboard || !g_object_get_data(G_OBJECT(view), kTooltipQuiet)) return FALSE;
  g_signal_stop_emission_by_name(view, "query-tooltip");
  return FALSE;
}
}  // namespace

void put_tooltip_away(GtkWidget* view) {
  // The web view gives itself a tooltip again when its page names a title under the pointer.
  gtk_widget_set_has_tooltip(view, FALSE);
  gtk_widget_trigger_tooltip_query(view);
}

gulong connect_window_signal(gpointer instance, const char* signal, GCallback callback,
                             GtkShellWindow& window, bool after) {
  auto* data = new std::weak_ptr<GtkShellWindow>(window.shared_from_this());
  return g_signal_connect_data(instance, signal, callback, data, free_weak_window,
                               after ? G_CONNECT_AFTER : GConnectFlags(0));
}

std::shared_ptr<GtkShellWindow> window_from(gpointer data) {
  return static_cast<std::weak_ptr<GtkShellWindow>*>(data)->lock();
}

// ---- GtkShellWindow ----

GtkShellWindow::GtkShellWindow(ShellCore& core, WindowConfig config)
    : core_(core), config_(std::move(config)) {}

GtkShellWindow::~GtkShellWindow() = default;

Status GtkShellWindow::build() {
  auto url = manifest::page_url(config_.url);
  if (!url) return core::fail("`" + config_.url + "` is not a page of the program");

  content_manager_ = webkit_user_content_manager_new();
  install_page_api(*this, content_manager_);

  WebKitSettings* settings = make_settings(core_, config_);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", core_.web_context,
                                       "user-content-manager", content_manager_, "settings",
                                       settings, "is-controlled-by-automation",
                                       core_.options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);

  widget_ = config_.offscreen ? gtk_offscreen_window_new() : gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget_);
  if (config_.offscreen) {
    // Laid out at exactly the requested size; the page is drawn at the zoom.
    gtk_widget_set_size_request(GTK_WIDGET(view_), config_.width, config_.height);
    webkit_web_view_set_zoom_level(view_, config_.zoom);
  }
  gtk_window_set_title(window, config_.title.c_str());
  gtk_window_set_default_size(window, config_.width, config_.height);
  gtk_window_set_resizable(window, config_.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, config_.decorations ? TRUE : FALSE);
  if (config_.min_width || config_.min_height) {
    gtk_widget_set_size_request(GTK_WIDGET(view_), config_.min_width.value_or(-1),
                                config_.min_height.value_or(-1));
  }
  if (config_.background) {
    GdkRGBA colour;
    if (gdk_rgba_parse(&colour, config_.background->c_str())) {
      webkit_web_view_set_background_color(view_, &colour);
      GtkCssProvider* css = gtk_css_provider_new();
      std::string rule = "* { background-color: " + *config_.background + "; }";
      if (gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr)) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget_),
                                       GTK_STYLE_PROVIDER(css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      }
      g_object_unref(css);
    }
  }
  gtk_container_add(GTK_CONTAINER(widget_), GTK_WIDGET(view_));
  // A composited web view has the whole of itself drawn for each of its frames. Double-buffered,
  // every such draw had the X server make a new picture of the window's size, fill it and copy it
  // (for the editor drawn composited, on a virtual display: 100 ms of the server's time and 20 MB
  // of fresh memory for each slide change); the view's frame is complete when it is drawn, so it
  // goes to the window directly. A view drawn without compositing draws only what changed.
  if (config_.composited && !config_.offscreen) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(widget_, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  connect_window_signal(widget_, "delete-event", G_CALLBACK(on_delete_event), *this);
  connect_window_signal(widget_, "destroy", G_CALLBACK(on_destroy), *this);
  connect_window_signal(widget_, "window-state-event", G_CALLBACK(on_window_state_event), *this);
  connect_window_signal(widget_, "focus-in-event", G_CALLBACK(on_focus_in), *this);
  connect_window_signal(widget_, "focus-out-event", G_CALLBACK(on_focus_out), *this);
  connect_window_signal(widget_, "key-press-event", G_CALLBACK(on_unhandled_key_press), *this,
                        true);
  connect_window_signal(widget_, "key-release-event", G_CALLBACK(on_key_release), *this);
  connect_window_signal(view_, "close", G_CALLBACK(on_view_close_signal), *this);
  connect_window_signal(view_, "decide-policy", G_CALLBACK(on_decide_policy), *this);
  connect_window_signal(view_, "create", G_CALLBACK(on_create), *this);
  connect_window_signal(view_, "permission-request", G_CALLBACK(on_permission_request), *this);
  connect_window_signal(view_, "context-menu", G_CALLBACK(on_context_menu), *this);
  connect_window_signal(view_, "load-changed", G_CALLBACK(on_load_changed), *this);
  connect_window_signal(view_, "print", G_CALLBACK(on_print), *this);
  connect_window_signal(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                        *this);
  install_transfer(*this);
  install_file_drop(*this);
  install_input_order(view_, content_manager_);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_view_button), nullptr);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_view_motion), nullptr);
  g_signal_connect(view_, "query-tooltip", G_CALLBACK(on_query_tooltip), nullptr);

  // The page is asked for before the window is shown: its web process starts (the longest step
  // of the program's start) while the window is mapped.
  core::log_timing("page-asked");
  webkit_web_view_load_uri(view_, url->c_str());
  if (config_.maximized) gtk_window_maximize(window);
  if (config_.fullscreen) gtk_window_fullscreen(window);
  gtk_widget_show_all(widget_);
  if (config_.focused && !config_.offscreen) {
    gtk_window_present(window);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }
  return {};
}

bool GtkShellWindow::shows_own_page() const {
  return view_ != nullptr && own_address(webkit_web_view_get_uri(view_));
}

void GtkShellWindow::deliver_event(std::string_view event, const std::string& payload_json) {
  if (gone_ || !shows_own_page()) return;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "type", "s", std::string(kPageEventType).c_str());
  g_variant_dict_insert(&arguments, "event", "s", std::string(event).c_str());
  g_variant_dict_insert(&arguments, "payload", "s", payload_json.c_str());
  webkit_web_view_call_async_javascript_function(view_, kDeliverEvent, -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

void GtkShellWindow::add_destroyed_callback(std::function<void()> callback) {
  destroyed_callbacks_.push_back(std::move(callback));
}

std::vector<std::function<void()>> GtkShellWindow::take_destroyed_callbacks() {
  return std::exchange(destroyed_callbacks_, {});
}

void GtkShellWindow::mark_gone() {
  if (gone_) return;
  gone_ = true;
  core_.window_gone(*this);
}

gboolean GtkShellWindow::on_delete() {
  if (gone_) return FALSE;
  WindowEvent event{WindowEventKind::CloseRequested};
  core_.dispatch_window_event(*this, event);
  return event.prevent_close ? TRUE : FALSE;
}

void GtkShellWindow::on_widget_destroyed() {
  mark_gone();
  widget_ = nullptr;
  view_ = nullptr;
  if (content_manager_) {
    webkit_user_content_manager_unregister_script_message_handler(content_manager_,
                                                                  kMessageHandler);
    g_object_unref(content_manager_);
    content_manager_ = nullptr;
  }
}

void GtkShellWindow::on_window_state(GdkEventWindowState* event) {
  maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  fullscreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

gboolean GtkShellWindow::on_key(GdkEventKey* event, bool press) {
  // F11 in the editor window toggles maximisation, unless the page took the key itself. A held key
  // toggles once.
  if (event->keyval != GDK_KEY_F11 || config_.label != "main") return FALSE;
  if (!press) {
    f11_down_ = false;
    return FALSE;
  }
  if (f11_down_) return TRUE;
  f11_down_ = true;
  if (auto status = toggle_maximize_now(); !status.ok())
    g_warning("F11: %s", status.error().c_str());
  return TRUE;
}

void GtkShellWindow::on_view_close() {
  // window.close() in the page (or a WebDriver close) is an ordinary close request.
  if (widget_ && !gone_) gtk_window_close(GTK_WINDOW(widget_));
}

Status GtkShellWindow::toggle_maximize_now() {
  if (gone_ || !widget_) return core::fail("the window is closed");
  if (gtk_window_is_maximized(GTK_WINDOW(widget_)) || maximized_) {
    gtk_window_unmaximize(GTK_WINDOW(widget_));
  } else {
    gtk_window_maximize(GTK_WINDOW(widget_));
  }
  return {};
}

// ---- Window members: carried to the main thread ----

Status GtkShellWindow::set_title(std::string_view title) {
  std::string text(title);
  return core_.main.run_status([self = shared_from_this(), text]() -> Status {
    if (self->gone_ || !self->widget_) return core::fail("the window is closed");
    if (text.find('\0') != std::string::npos || !g_utf8_validate(text.data(), -1, nullptr))
      return core::fail("the window title is not valid text");
    // The same title again (the editor says it with every change of the unsaved state) is left
    // as it is: setting it goes to the X server and the accessibility bus each time.
    if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(self->widget_)), text.c_str()) == 0) return {};
    gtk_window_set_title(GTK_WINDOW(self->widget_), text.c_str());
    return {};
  });
}

Status GtkShellWindow::request_close() {
  return core_.main.run_status([self = shared_from_this()]() -> Status {
    if (self->gone_ || !self->widget_) return core::fail("the window is closed");
    // Delivered as the window manager's close button is: through the delete event, which asks the
    // window-event listeners.
    gtk_window_close(GTK_WINDOW(self->widget_));
    return {};
  });
}

Status GtkShellWindow::destroy() {
  return core_.main.run_status([self = shared_from_this()]() -> Status {
    if (self->gone_) return {};
    self->mark_gone();  // the label is free from here on
    if (self->widget_) {
      gtk_widget_hide(self->widget_);
      // Destroyed from the loop, never from inside one of the view's own signal handlers.
      MainThread::post([self] {
        if (self->widget_) gtk_widget_destroy(self->widget_);
      });
    }
    return {};
  });
}

Status GtkShellWindow::set_fullscreen(bool on) {
  return core_.main.run_status([self = shared_from_this(), on]() -> Status {
    if (self->gone_ || !self->widget_) return core::fail("the window is closed");
    if (on) {
      gtk_window_fullscreen(GTK_WINDOW(self->widget_));
    } else {
      gtk_window_unfullscreen(GTK_WINDOW(self->widget_));
    }
    return {};
  });
}

Result<bool> GtkShellWindow::is_fullscreen() {
  return core_.main.run<bool>([self = shared_from_this()]() -> Result<bool> {
    if (self->gone_ || !self->widget_) return core::fail("the window is closed");
    return self->fullscreen_;
  });
}

Status GtkShellWindow::toggle_maximize() {
  return core_.main.run_status([self = shared_from_this()] { return self->toggle_maximize_now(); });
}

Status GtkShellWindow::set_focus() {
  return core_.main.run_status([self = shared_from_this()]() -> Status {
    if (self->gone_ || !self->widget_) return core::fail("the window is closed");
    gtk_window_present(GTK_WINDOW(self->widget_));
    return {};
  });
}

// ---- ShellCore: the registry ----

std::shared_ptr<GtkShellWindow> ShellCore::find(std::string_view label) {
  std::lock_guard lock(windows_mutex);
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second;
}

Result<std::shared_ptr<GtkShellWindow>> ShellCore::open_window(const WindowConfig& config) {
  if (web_context == nullptr) return core::fail("the shell is not running");
  if (!valid_label(config.label))
    return core::fail("`" + config.label + "` is not a valid window label");
  if (find(config.label))
    return core::fail("a window with the label `" + config.label + "` already exists");
  auto window = std::make_shared<GtkShellWindow>(*this, config);
  VESKA_TRY_STATUS(window->build());
  std::lock_guard lock(windows_mutex);
  windows.emplace(config.label, window);
  return window;
}

void ShellCore::window_gone(GtkShellWindow& window) {
  bool last;
  {
    std::lock_guard lock(windows_mutex);
    auto it = windows.find(window.label());
    if (it != windows.end() && it->second.get() == &window) windows.erase(it);
    last = windows.empty();
  }
  for (auto& callback : window.take_destroyed_callbacks()) {
    try {
      callback();
    } catch (const std::exception& e) {
      g_warning("window %s: a destroyed callback failed: %s", window.label().c_str(), e.what());
    }
  }
  WindowEvent event{WindowEventKind::Destroyed};
  dispatch_window_event(window, event);
  if (last && loop_running) {
    MainThread::post([] {
      if (gtk_main_level() > 0) gtk_main_quit();
    });
  }
}

void ShellCore::dispatch_window_event(GtkShellWindow& window, WindowEvent& event) {
  for (const auto& listener : listeners) {
    try {
      listener(app, window, event);
    } catch (const std::exception& e) {
      g_warning("window %s: a window-event listener failed: %s", window.label().c_str(), e.what());
    }
  }
}

}  // namespace veska::shell
