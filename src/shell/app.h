// The desktop shell as the rest of the program sees it: windows by label, events to pages,
// native dialogs, the clipboard, the worker pools and the managed state objects.
//
// This header includes no GTK or WebKit header. The real implementation lives in src/shell/gtk_*.cpp;
// tests use the fake in tests/native/support/fake_app.h.
//
// Threads: every member of App and Window may be called from any thread. Calls that touch the
// toolkit are carried to the main thread and the caller waits for them (from the main thread they
// run at once). Dialogs therefore block the calling task, never the main loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace veska::shell {

using Json = nlohmann::json;
using core::Result;
using core::Status;

// Settings of one window. Sizes are logical pixels.
struct WindowConfig {
  std::string label;
  std::string url;  // an application page such as "editor/index-pembrix.html" (query allowed)
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<int> min_width;
  std::optional<int> min_height;
  bool maximized = false;
  bool fullscreen = false;
  bool resizable = true;
  bool decorations = true;
  bool focused = true;
  std::optional<std::string> background;  // "#RRGGBB", shown before the page paints
  bool allow_media_capture = false;       // grant the page's camera and microphone requests
  // Drawn with WebKit's accelerated compositing (3D transforms keep their perspective). Without it
  // the page is painted directly: without a GPU that is much faster and needs less memory, but 3D
  // transforms are drawn flat.
  bool composited = true;
  // An off-screen window: never shown, its page laid out at exactly width by height and drawn at
  // `zoom` (pages rendered to PDF or to an image).
  bool offscreen = false;
  double zoom = 1;
  // The paper of the page's print operations, in millimetres: one page of exactly this size, no
  // margins. Without it the printer's default paper is offered.
  std::optional<std::pair<double, double>> print_page_mm;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual Status set_title(std::string_view title) = 0;
  // An ordinary close request, as the window manager's close button makes it: it passes the
  // window-event listeners, which may cancel it.
  virtual Status request_close() = 0;
  // Destroy at once, without asking the listeners. The label is free again when this returns.
  virtual Status destroy() = 0;
  virtual Status set_fullscreen(bool on) = 0;
  virtual Result<bool> is_fullscreen() = 0;
  virtual Status toggle_maximize() = 0;
  virtual Status set_focus() = 0;
  // Prints the page into a PDF file of pages `width_mm` by `height_mm` without margins and waits
  // until the file is written.
  virtual Status print_to_pdf(const std::filesystem::path& file, double width_mm,
                              double height_mm) = 0;
  // The page as drawn in the window, encoded as `png`, `jpg` (at `quality`) or `webp` (at
  // `quality`), `width` by `height` pixels.
  virtual Result<std::string> snapshot(std::string_view format, int quality, int width,
                                       int height) = 0;
  // The local files last dropped on the window from another program (a file manager), handed out
  // once; the window tells its page of a drop with the event `veska-files-dropped`.
  virtual std::vector<std::filesystem::path> take_dropped_files() = 0;
};

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Unfocused };

struct WindowEvent {
  WindowEventKind kind;
  // For CloseRequested: a listener sets this to keep the window open.
  bool prevent_close = false;
};

struct FileFilter {
  std::string name;                     // e.g. "Veska Orvane Project"
  std::vector<std::string> extensions;  // without dots, e.g. {"vorxe"}
};

struct OpenDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
};

struct SaveDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string suggested_name;    // file name with its extension
  std::filesystem::path folder;  // the folder the dialog starts in; none: the toolkit's choice
};

class App;
using WindowEventListener = std::function<void(App&, Window&, WindowEvent&)>;

class App {
 public:
  virtual ~App() = default;

  // ---- windows ----
  virtual std::shared_ptr<Window> window(std::string_view label) = 0;  // nullptr when none
  virtual std::vector<std::string> window_labels() = 0;
  // Fails when the label is taken.
  virtual Result<std::shared_ptr<Window>> create_window(const WindowConfig& config) = 0;
  // Called once when the window with this label is destroyed (added by the command that opened it).
  virtual void on_window_destroyed(std::string_view label, std::function<void()> callback) = 0;

  // ---- events to pages ----
  virtual Status emit_all(std::string_view event, const Json& payload) = 0;
  virtual Status emit_to(std::string_view label, std::string_view event, const Json& payload) = 0;

  // ---- native dialogs (shown on the main thread; the caller waits). nullopt: cancelled ----
  virtual Result<std::optional<std::filesystem::path>> show_open_dialog(
      const Window* parent, const OpenDialogOptions& options) = 0;
  virtual Result<std::optional<std::filesystem::path>> show_save_dialog(
      const Window* parent, const SaveDialogOptions& options) = 0;

  // ---- clipboard ----
  virtual Result<std::optional<std::string>> clipboard_read_text() = 0;
  virtual Result<std::optional<std::string>> clipboard_read_html() = 0;

  // ---- folders ----
  // The application's configuration folder: the user's configuration folder joined with the
  // bundle identifier. Fails with "unknown path" when the system has none.
  virtual Result<std::filesystem::path> config_dir() = 0;

  // ---- task runtime ----
  virtual void spawn(std::function<void()> task) = 0;           // worker pool
  virtual void spawn_blocking(std::function<void()> task) = 0;  // pool for blocking work

  // ---- managed state, looked up by type ----
  template <class T>
  void manage(std::shared_ptr<T> value) {
    std::lock_guard lock(state_mutex_);
    auto [it, inserted] = states_.emplace(std::type_index(typeid(T)), std::move(value));
    if (!inserted) throw std::logic_error("managed state registered twice");
  }
  template <class T>
  T& state() {
    std::lock_guard lock(state_mutex_);
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) throw std::logic_error("managed state was never registered");
    return *static_cast<T*>(it->second.get());
  }

 private:
  std::mutex state_mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace veska::shell
