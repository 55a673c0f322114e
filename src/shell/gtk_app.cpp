// The application: toolkit start, the web context with our scheme, WebDriver automation, the event
// loop and the App members that commands use.
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/paths.h"
#include "core/timing.h"
#include "core/uuid.h"
#include "shell/gtk_internal.h"
#include "shell/spelling_languages.h"

namespace veska::shell {

namespace {

std::size_t worker_count() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 16);
}

Result<std::string> new_invoke_key() {
  unsigned char bytes[32];
  VESKA_TRY_STATUS(core::random_bytes(bytes, sizeof bytes));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

// WebDriver asks for a browsing context: the editor window first, then new editor windows.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* core = static_cast<ShellCore*>(data);
  if (!core->automation_main_handed_out) {
    if (auto main = core->find("main"); main && main->view()) {
      core->automation_main_handed_out = true;
      return main->view();
    }
  }
  WindowConfig config = manifest::main_window();
  config.label = "automation-" + std::to_string(++core->automation_windows);
  config.maximized = false;
  auto window = core->open_window(config);
  if (!window.ok()) {
    g_warning("automation: %s", window.error().c_str());
    return nullptr;
  }
  return (*window)->view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(manifest::kProductName).c_str());
  if (auto version = manifest::parse_semver(manifest::kVersion); version.ok()) {
    webkit_application_info_set_version(info, static_cast<guint64>(version->major),
                                        static_cast<guint64>(version->minor),
                                        static_cast<guint64>(version->patch));
  }
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

WebKitWebContext* make_web_context(ShellCore& core) {
  const std::string id(manifest::kIdentifier);
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // With the memory cache on while the first page loads (see settle_cache_model).
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  if (auto extensions = web_extensions_directory()) {
    webkit_web_context_set_web_extensions_directory(context, extensions->c_str());
  } else {
    g_debug("no web-process extension beside the program: large payloads take the slower path");
  }
  // Spelling is turned on at the first key (start_spelling_at_first_key): its dictionaries are
  // not loaded at start.
  register_app_scheme(core, context);
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
  if (core.options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &core);
  }
  return context;
}

void set_default_icon(const manifest::Icon& icon) {
  if (icon.width <= 0 || icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4)
    return;
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(bytes);
}

// Pages are painted by the processor into the tiles the compositor keeps, not through GL: without
// a GPU (Mesa's software GL) a composited view's slide change took 250 ms to paint through GL and
// 60-80 ms with the processor's painting threads. Set before any thread starts, and only where the
// person running the program has not chosen (WEBKIT_SKIA_ENABLE_CPU_RENDERING=0 gives GL back).
void paint_pages_with_processor() {
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

// WebKit asks the session bus for the accessibility bus's address on the main thread, and waits
// for the answer, before it starts a web context's first web process (GTK's accessibility bridge
// asks too, in gtk_init). Where that bus is not running yet (no desktop session started it), the
// session bus starts its launcher then, and the editor's web process waited for it (the main
// thread blocked 0.37 s at a load of 38). Asked on a thread of its own from the program's start, the
// launcher starts while the toolkit opens the display, and the later questions are answered at
// once. Nothing is lost where no accessibility bus exists: the question fails as WebKit's would.
gpointer ask_accessibility_bus(gpointer) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
  g_object_unref(bus);
  core::log_timing("accessibility-bus");
  return nullptr;
}

void start_accessibility_bus() {
  if (GThread* thread = g_thread_try_new("veska-a11y-bus", ask_accessibility_bus, nullptr, nullptr))
    g_thread_unref(thread);
}

}  // namespace

// Spelling is checked in editable text (text frames, table cells, notes) with the English,
// Slovenian and Croatian dictionaries: a word that one of them knows is correct (those not
// installed are left out by WebKit). The interface language's dictionary comes first, so that its
// suggestions lead in the text's menu (`spelling_languages.h`). Loading them takes about 30 MiB of
// this process's memory and 0.2-0.8 s of its main thread (measured on a busy machine), which at
// start delayed the window, so they are loaded when text is first about to be typed: when editable
// text in a page takes the focus (the page's input-counting script reports it, with the page's
// language), or a key first reaches a page (given to the view, or reported by the page: keys given
// to it some other way, the test driver's). A session that only opens, looks and presents never
// loads them.
namespace {

constexpr const char* kSpellingLoaded = "veska-spelling";
constexpr const char* kSpellingLanguage = "veska-spelling-language";
constexpr const char* kSpellingOrder = "veska-spelling-order";

void apply_spelling_languages(WebKitWebContext* context) {
  const auto* language = static_cast<const char*>(g_object_get_data(G_OBJECT(context), kSpellingLanguage));
  const std::vector<std::string> order = spelling_languages(language ? language : "");
  std::string joined;
  for (const auto& name : order) joined += (joined.empty() ? "" : " ") + name;
  const auto* current = static_cast<const char*>(g_object_get_data(G_OBJECT(context), kSpellingOrder));
  if (current && joined == current) return;
  std::vector<const gchar*> names;
  for (const auto& name : order) names.push_back(name.c_str());
  names.push_back(nullptr);
  const gint64 started = g_get_monotonic_time();
  webkit_web_context_set_spell_checking_languages(context, names.data());
  g_object_set_data_full(G_OBJECT(context), kSpellingOrder, g_strdup(joined.c_str()), g_free);
  g_debug("spelling languages: %s (%.0f ms)", joined.c_str(),
          static_cast<double>(g_get_monotonic_time() - started) / 1000.0);
}

}  // namespace

void settle_cache_model(WebKitWebView* view) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  if (webkit_web_context_get_cache_model(context) == WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER) return;
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  g_debug("memory cache off");
}

void load_spelling(WebKitWebView* view) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  if (g_object_get_data(G_OBJECT(context), kSpellingLoaded)) return;
  g_object_set_data(G_OBJECT(context), kSpellingLoaded, GINT_TO_POINTER(1));
  apply_spelling_languages(context);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

void follow_spelling_language(WebKitWebView* view, std::string_view language) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  g_object_set_data_full(G_OBJECT(context), kSpellingLanguage, g_strndup(language.data(), language.size()), g_free);
  if (g_object_get_data(G_OBJECT(context), kSpellingLoaded)) apply_spelling_languages(context);
}

ShellCore::ShellCore(App& owner, ShellOptions shell_options)
    : app(owner),
      options(shell_options),
      workers("worker", worker_count()),
      blocking("blocking", 64) {}

GtkShellApp::GtkShellApp(ShellOptions options)
    : core_(std::make_unique<ShellCore>(*this, options)) {}

GtkShellApp::~GtkShellApp() = default;

void GtkShellApp::set_setup(std::function<Status(App&)> setup) {
  core_->setup = std::move(setup);
}
void GtkShellApp::add_dialog_plugin() {
  core_->dialog_plugin = true;
}
void GtkShellApp::add_opener_plugin(bool link_handling) {
  core_->opener_plugin = true;
  core_->opener_links = link_handling;
}
void GtkShellApp::add_clipboard_plugin() {
  core_->clipboard_plugin = true;
}
void GtkShellApp::set_invoke_handler(InvokeHandler handler) {
  core_->invoke = std::move(handler);
}
void GtkShellApp::add_window_event_listener(WindowEventListener listener) {
  core_->listeners.push_back(std::move(listener));
}

Result<int> GtkShellApp::run(const manifest::Context& context) {
  ShellCore& core = *core_;
  if (!core.main.is_main()) return core::fail("the shell must run on the thread that built it");
  paint_pages_with_processor();
  start_accessibility_bus();
  if (!gtk_init_check(nullptr, nullptr)) return core::fail("the display could not be opened");
  core::log_timing("toolkit");
  VESKA_TRY(core.invoke_key, new_invoke_key());
  core.context = &context;
  set_default_icon(context.icon);
  core.web_context = make_web_context(core);

  if (core.setup) VESKA_TRY_STATUS(core.setup(*this));
  for (const auto& config : context.windows) {
    auto window = core.open_window(config);
    if (!window.ok()) return core::fail("window `" + config.label + "`: " + window.error());
  }

  core.loop_running = true;
  gtk_main();
  core.loop_running = false;

  // Wind down: fail calls still waiting for the main thread, run what was queued for it, and give
  // running tasks (a project being written) time to end.
  core.main.stop();
  clipboard_store();
  for (int i = 0; i < 100000 && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
  core.workers.shutdown(std::chrono::seconds(30));
  core.blocking.shutdown(std::chrono::seconds(5));
  return 0;
}

std::shared_ptr<Window> GtkShellApp::window(std::string_view label) {
  return core_->find(label);
}

std::vector<std::string> GtkShellApp::window_labels() {
  std::lock_guard lock(core_->windows_mutex);
  std::vector<std::string> labels;
  for (const auto& [label, window] : core_->windows) labels.push_back(label);
  return labels;
}

Result<std::shared_ptr<Window>> GtkShellApp::create_window(const WindowConfig& config) {
  ShellCore* core = core_.get();
  return core->main.run<std::shared_ptr<Window>>(
      [core, config]() -> Result<std::shared_ptr<Window>> {
        VESKA_TRY(auto window, core->open_window(config));
        return std::shared_ptr<Window>(std::move(window));
      });
}

void GtkShellApp::on_window_destroyed(std::string_view label, std::function<void()> callback) {
  ShellCore* core = core_.get();
  auto status = core->main.run_status(
      [core, label = std::string(label), callback = std::move(callback)]() mutable -> Status {
        auto window = core->find(label);
        if (window && !window->gone()) {
          window->add_destroyed_callback(std::move(callback));
        } else {
          callback();  // already gone: its clean-up is due now
        }
        return {};
      });
  if (!status.ok())
    g_warning("window %.*s: %s", static_cast<int>(label.size()), label.data(),
              status.error().c_str());
}

Status GtkShellApp::emit_all(std::string_view event, const Json& payload) {
  ShellCore* core = core_.get();
  std::string name(event);
  std::string json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  return core->main.run_status([core, name, json]() -> Status {
    std::vector<std::shared_ptr<GtkShellWindow>> targets;
    {
      std::lock_guard lock(core->windows_mutex);
      for (const auto& [label, window] : core->windows) targets.push_back(window);
    }
    for (const auto& window : targets) window->deliver_event(name, json);
    return {};
  });
}

Status GtkShellApp::emit_to(std::string_view label, std::string_view event, const Json& payload) {
  ShellCore* core = core_.get();
  std::string target(label), name(event);
  std::string json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  return core->main.run_status([core, target, name, json]() -> Status {
    auto window = core->find(target);
    if (!window) return core::fail("window `" + target + "` not found");
    window->deliver_event(name, json);
    return {};
  });
}

// Shows an open or save dialog over the parent window on the main thread; the caller waits.
static Result<std::optional<std::filesystem::path>> run_file_dialog(
    ShellCore* core, const Window* parent, bool save, std::string title,
    std::vector<FileFilter> filters, std::string suggested_name, std::filesystem::path folder) {
  if (!core->dialog_plugin) return core::fail("the dialog plug-in is not installed");
  std::string parent_label = parent ? parent->label() : std::string();
  return core->main.call<std::optional<std::filesystem::path>>(
      [core, parent_label, save, title = std::move(title), filters = std::move(filters),
       suggested_name = std::move(suggested_name),
       folder = std::move(folder)](PathCompletion done) {
        auto owner = parent_label.empty() ? nullptr : core->find(parent_label);
        show_file_dialog(owner ? owner->gtk_window() : nullptr, save, title, filters,
                         suggested_name, folder, std::move(done));
      });
}

Result<std::optional<std::filesystem::path>> GtkShellApp::show_open_dialog(
    const Window* parent, const OpenDialogOptions& options) {
  return run_file_dialog(core_.get(), parent, false, options.title, options.filters, {}, {});
}

Result<std::optional<std::filesystem::path>> GtkShellApp::show_save_dialog(
    const Window* parent, const SaveDialogOptions& options) {
  return run_file_dialog(core_.get(), parent, true, options.title, options.filters,
                         options.suggested_name, options.folder);
}

Result<std::optional<std::string>> GtkShellApp::clipboard_read_text() {
  return core_->main.call<std::optional<std::string>>(
      [](std::function<void(Result<std::optional<std::string>>)> done) {
        clipboard_request_text([done](std::optional<std::string> text) { done(std::move(text)); });
      });
}

Result<std::optional<std::string>> GtkShellApp::clipboard_read_html() {
  return core_->main.call<std::optional<std::string>>(
      [](std::function<void(Result<std::optional<std::string>>)> done) {
        clipboard_request_html([done](std::optional<std::string> html) { done(std::move(html)); });
      });
}

Result<std::filesystem::path> GtkShellApp::config_dir() {
  return core::config_dir();
}

void GtkShellApp::spawn(std::function<void()> task) {
  if (!core_->workers.spawn(std::move(task)))
    g_warning("a task was dropped: the program is closing");
}

void GtkShellApp::spawn_blocking(std::function<void()> task) {
  if (!core_->blocking.spawn(std::move(task)))
    g_warning("a task was dropped: the program is closing");
}

}  // namespace veska::shell
