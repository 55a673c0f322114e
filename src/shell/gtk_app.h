// The real shell: GTK 3 windows, each with its own WebKitGTK web view, pages served from the
// embedded asset table under app://localhost/, the page API `window.__SHELL__`, native dialogs,
// the clipboard, the URL opener and the task pools.
//
// This header includes no toolkit header; the implementation is in gtk_*.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/command.h"
#include "manifest/manifest.h"
#include "shell/app.h"

namespace veska::shell {

struct ShellOptions {
  // Let WebKitWebDriver drive the program (every web view is then controlled by automation).
  bool automation = false;
};

// Handles one named command call from a page (with the large bytes that came beside its JSON,
// if any); false when no command has that name.
using InvokeHandler =
    std::function<bool(App&, std::shared_ptr<Window>, std::string name, Json args,
                       commands::AttachedBytes attached, commands::Resolver resolve)>;

struct ShellCore;

class GtkShellApp final : public App {
 public:
  // Construct on the thread that will run the event loop.
  explicit GtkShellApp(ShellOptions options = {});
  ~GtkShellApp() override;
  GtkShellApp(const GtkShellApp&) = delete;
  GtkShellApp& operator=(const GtkShellApp&) = delete;

  // ---- building the application (before run) ----
  void set_setup(std::function<Status(App&)> setup);
  void add_dialog_plugin();
  // With link handling, a click on an external link that asks for a new window (target _blank, or
  // Ctrl or Shift held) opens it with the system's default application instead.
  void add_opener_plugin(bool link_handling);
  void add_clipboard_plugin();
  void set_invoke_handler(InvokeHandler handler);
  void add_window_event_listener(WindowEventListener listener);

  // Starts the toolkit, runs the setup step, creates the context's windows and runs the event loop
  // until the last window is gone. Fails when the toolkit or a window cannot be started.
  Result<int> run(const manifest::Context& context);

  // ---- App ----
  std::shared_ptr<Window> window(std::string_view label) override;
  std::vector<std::string> window_labels() override;
  Result<std::shared_ptr<Window>> create_window(const WindowConfig& config) override;
  void on_window_destroyed(std::string_view label, std::function<void()> callback) override;
  Status emit_all(std::string_view event, const Json& payload) override;
  Status emit_to(std::string_view label, std::string_view event, const Json& payload) override;
  Result<std::optional<std::filesystem::path>> show_open_dialog(
      const Window* parent, const OpenDialogOptions& options) override;
  Result<std::optional<std::filesystem::path>> show_save_dialog(
      const Window* parent, const SaveDialogOptions& options) override;
  Result<std::optional<std::string>> clipboard_read_text() override;
  Result<std::optional<std::string>> clipboard_read_html() override;
  Result<std::filesystem::path> config_dir() override;
  void spawn(std::function<void()> task) override;
  void spawn_blocking(std::function<void()> task) override;

 private:
  std::unique_ptr<ShellCore> core_;
};

}  // namespace veska::shell
