// Internals of the GTK shell, shared by the gtk_*.cpp files. Everything here that touches the
// toolkit runs on the main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk_app.h"
#include "shell/main_thread.h"
#include "shell/task_pool.h"

namespace veska::shell {

class GtkShellWindow;

// The DOM event type that carries native events into a page (private to the page API).
inline constexpr std::string_view kPageEventType = "veska-shell:event";
// The script-message handler name the page API posts to.
inline constexpr const char* kMessageHandler = "veska";

struct ShellCore {
  ShellCore(App& app, ShellOptions options);

  App& app;
  ShellOptions options;
  MainThread main;
  TaskPool workers;
  TaskPool blocking;

  // Configured before run(), read-only afterwards.
  std::function<Status(App&)> setup;
  bool dialog_plugin = false;
  bool opener_plugin = false;
  bool opener_links = false;
  bool clipboard_plugin = false;
  InvokeHandler invoke;
  std::vector<WindowEventListener> listeners;
  std::string invoke_key;
  const manifest::Context* context = nullptr;

  // Main thread only.
  WebKitWebContext* web_context = nullptr;
  bool loop_running = false;
  bool automation_main_handed_out = false;
  int automation_windows = 0;

  // The window registry, by label. Read from any thread; changed on the main thread.
  std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<GtkShellWindow>, std::less<>> windows;

  std::shared_ptr<GtkShellWindow> find(std::string_view label);
  // Creates, shows and registers a window (main thread).
  Result<std::shared_ptr<GtkShellWindow>> open_window(const WindowConfig& config);
  // Takes a window out of the registry and tells the listeners (main thread, once per window).
  void window_gone(GtkShellWindow& window);
  void dispatch_window_event(GtkShellWindow& window, WindowEvent& event);
};

class GtkShellWindow final : public Window, public std::enable_shared_from_this<GtkShellWindow> {
 public:
  GtkShellWindow(ShellCore& core, WindowConfig config);
  ~GtkShellWindow() override;

  // ---- Window (any thread) ----
  const std::string& label() const override { return config_.label; }
  Status set_title(std::string_view title) override;
  Status request_close() override;
  Status destroy() override;
  Status set_fullscreen(bool on) override;
  Result<bool> is_fullscreen() override;
  Status toggle_maximize() override;
  Status set_focus() override;
  Status print_to_pdf(const std::filesystem::path& file, double width_mm,
                      double height_mm) override;
  Result<std::string> snapshot(std::string_view format, int quality, int width,
                               int height) override;
  std::vector<std::filesystem::path> take_dropped_files() override;

  // ---- main thread ----
  Status build();
  const WindowConfig& config() const { return config_; }
  ShellCore& core() { return core_; }
  GtkWindow* gtk_window() const { return widget_ ? GTK_WINDOW(widget_) : nullptr; }
  WebKitWebView* view() const { return view_; }
  bool gone() const { return gone_; }
  // Whether the web view shows one of our own pages.
  bool shows_own_page() const;
  void deliver_event(std::string_view event, const std::string& payload_json);
  void add_destroyed_callback(std::function<void()> callback);
  std::vector<std::function<void()>> take_destroyed_callbacks();

  // Signal handlers (main thread).
  gboolean on_delete();
  void on_widget_destroyed();
  void on_window_state(GdkEventWindowState* event);
  gboolean on_key(GdkEventKey* event, bool press);
  void on_view_close();
  // Files dropped from another program: asked for at the drop, kept for the page (gtk_drop.cpp).
  bool drop_pending = false;
  std::vector<std::filesystem::path> dropped_files;

 private:
  Status toggle_maximize_now();
  void mark_gone();

  ShellCore& core_;
  WindowConfig config_;
  GtkWidget* widget_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  bool gone_ = false;
  bool maximized_ = false;
  bool fullscreen_ = false;
  bool f11_down_ = false;
  std::vector<std::function<void()>> destroyed_callbacks_;
};

// Takes drops of files from other programs off the web view (gtk_drop.cpp).
void install_file_drop(GtkShellWindow& window);

// Keeps key presses and mouse buttons in the order they were made on their way into the page, by
// holding one kind back while the page has not seen the other yet (gtk_input_order.cpp).
void install_input_order(WebKitWebView* view, WebKitUserContentManager* manager);

// The web context starts with WebKit's memory cache on, so that the scripts a page's parser asks
// for are taken from those its preload scanner fetched moments before (with the cache off every
// script of the editor page was asked for twice, and the parser waited on each second answer in
// turn); once a page has loaded, the cache is turned off again (`settle_cache_model`), as it only
// holds memory after the start.
void settle_cache_model(WebKitWebView* view);
// Loads the spelling dictionaries, once, when editable text first takes the focus or the first key
// reaches a page (gtk_app.cpp; called by gtk_input_order.cpp, which sees the keys given to a view
// and what its page reports).
void load_spelling(WebKitWebView* view);
// The interface language of the page in `view` (its language tag): its dictionary leads from now on.
void follow_spelling_language(WebKitWebView* view, std::string_view language);
// Puts away the tooltip of `view` (gtk_window.cpp; called by gtk_input_order.cpp when the page says
// a modal dialog took the focus): the web view shows the title of the control under a pointer that
// rests there even once a dialog covers the control, and on the next motion shows it again before
// its page has answered that motion. No tooltip shows until the page names one anew.
void put_tooltip_away(GtkWidget* view);

// One page of exactly this size without margins (the caller owns the result).
GtkPageSetup* page_setup_mm(double width_mm, double height_mm);

// Connects a signal whose user data is a weak reference to the window (freed with the handler).
gulong connect_window_signal(gpointer instance, const char* signal, GCallback callback,
                             GtkShellWindow& window, bool after = false);
std::shared_ptr<GtkShellWindow> window_from(gpointer data);

// ---- gtk_ipc.cpp ----
// Replaces every binary value inside `value` (bytes a command answers, such as a project's) by
// its Base64 text, the form the page-visible contract names.
void binary_as_base64(Json& value);
// Adds the page API script and the message handler to a window's content manager.
void install_page_api(GtkShellWindow& window, WebKitUserContentManager* manager);
std::string page_api_script(std::string_view invoke_key, std::string_view label,
                            bool link_handling);

// ---- gtk_transfer.cpp ----
// Answers command calls that the web-process extension hands over (large strings as memfds).
void install_transfer(GtkShellWindow& window);
// The folder of the web-process extension beside the program, when it is there.
std::optional<std::string> web_extensions_directory();

// ---- gtk_scheme.cpp ----
void register_app_scheme(ShellCore& core, WebKitWebContext* context);

// ---- gtk_platform.cpp (main thread; completions are called on the main thread) ----
using PathCompletion = std::function<void(Result<std::optional<std::filesystem::path>>)>;
void show_file_dialog(GtkWindow* parent, bool save, const std::string& title,
                      const std::vector<FileFilter>& filters, const std::string& suggested_name,
                      const std::filesystem::path& folder, PathCompletion done);
using TextCompletion = std::function<void(std::optional<std::string>)>;
void clipboard_request_text(TextCompletion done);
void clipboard_request_html(TextCompletion done);
void clipboard_write_text(const std::string& text);
void clipboard_write_html(const std::string& html, const std::optional<std::string>& alt_text);
void clipboard_store();
using StatusCompletion = std::function<void(Status)>;
void open_with_default_application(const std::string& url, StatusCompletion done);

}  // namespace veska::shell
