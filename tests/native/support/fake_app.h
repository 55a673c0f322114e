// A shell without a display, for command tests: windows are records, dialogs answer from queues,
// events are recorded, tasks run at once on the calling thread (or on a thread, when asked).
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <tuple>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "shell/app.h"

namespace veska::testing {

using shell::Json;

class FakeApp;

// Stores what commands set so that a test can read it back. It holds the app by reference, so the
// FakeApp must outlive it. The methods that reach into the app are defined below FakeApp, where
// that type is complete.
class FakeWindow : public shell::Window {
 public:
  FakeWindow(FakeApp& app, shell::WindowConfig config) : app_(app), config_(std::move(config)) {}
  const std::string& label() const override { return config_.label; }
  core::Status set_title(std::string_view title) override {
    if (fail_title) return core::fail("window title cannot be set");
    title_ = title;
    return {};
  }
  core::Status request_close() override;
  core::Status destroy() override;
  core::Status set_fullscreen(bool on) override {
    fullscreen_ = on;
    return {};
  }
  core::Result<bool> is_fullscreen() override { return fullscreen_; }
  core::Status toggle_maximize() override {
    maximized_ = !maximized_;
    return {};
  }
  core::Status set_focus() override { return {}; }
  // A rendered page is a short text naming what was asked for.
  core::Status print_to_pdf(const std::filesystem::path& file, double width_mm,
                            double height_mm) override;
  core::Result<std::string> snapshot(std::string_view format, int quality, int width,
                                     int height) override {
    if (fail_render) return core::fail("the page could not be drawn");
    // Every argument shows up in the text, so a test can check what was passed: "png", 90, 1280
    // and 720 give "png 90 1280x720".
    return std::string(format) + " " + std::to_string(quality) + " " + std::to_string(width) + "x" +
           std::to_string(height);
  }

  // Hands the list over and leaves it empty, so a second call returns nothing until the test drops
  // more files.
  std::vector<std::filesystem::path> take_dropped_files() override { return std::exchange(dropped, {}); }

  const std::string& title() const { return title_; }
  const shell::WindowConfig& config() const { return config_; }
  std::vector<std::filesystem::path> dropped;  // files "dropped" on the window by a test
  bool fullscreen() const { return fullscreen_; }
  bool maximized() const { return maximized_; }
  // When set, set_title fails and the earlier title stays.
  bool fail_title = false;
  // When set, both snapshot and print_to_pdf fail.
  bool fail_render = false;

 private:
  FakeApp& app_;
  shell::WindowConfig config_;
  std::string title_;
  bool fullscreen_ = false;
  bool maximized_ = false;
};

struct EmittedEvent {
  std::string target;  // "*" for every window
  std::string event;
  Json payload;
};

// The mutex guards the window map, callbacks, threads and the recorded events and dialogs. The
// public records are plain members that tests read without it, so with threaded tasks call
// join_tasks() before looking at them.
class FakeApp : public shell::App {
 public:
  explicit FakeApp(std::filesystem::path config_dir = {}) : config_dir_(std::move(config_dir)) {}

  std::shared_ptr<shell::Window> window(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second;
  }
  // The downcast holds because create_window stores nothing but FakeWindow objects; an unknown
  // label still gives null.
  std::shared_ptr<FakeWindow> fake_window(std::string_view label) {
    return std::static_pointer_cast<FakeWindow>(window(label));
  }
  std::vector<std::string> window_labels() override {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // The map is ordered, so labels come out sorted, not in order of creation.
    for (auto& [label, w] : windows_) out.push_back(label);
    return out;
  }
  core::Result<std::shared_ptr<shell::Window>> create_window(const shell::WindowConfig& config) override {
    std::lock_guard lock(mutex_);
    // A duplicate label fails before anything is recorded, so created lists successful creations
    // only.
    if (windows_.count(config.label)) return core::fail("a window with the label `" + config.label + "` already exists");
    auto w = std::make_shared<FakeWindow>(*this, config);
    windows_[config.label] = w;
    created.push_back(config);
    // Runs after the window is registered, so the hook can look it up. The mutex is still held
    // here, which is why it has to be recursive.
    if (on_created) on_created(config);
    return std::shared_ptr<shell::Window>(w);
  }
  void on_window_destroyed(std::string_view label, std::function<void()> callback) override {
    {
      // The lookup and the registration share one lock, so the window can't be removed between
      // them and leave a callback that never runs.
      std::lock_guard lock(mutex_);
      if (windows_.count(std::string(label))) {
        destroyed_callbacks_[std::string(label)].push_back(std::move(callback));
        return;
      }
    }
    callback();  // already gone: its clean-up is due now, as in the real shell
  }
  core::Status emit_all(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events.push_back({"*", std::string(event), payload});
    return {};
  }
  core::Status emit_to(std::string_view label, std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events.push_back({std::string(label), std::string(event), payload});
    return {};
  }

  // Dialog answers are queued by the test; an empty queue answers "cancelled".
  core::Result<std::optional<std::filesystem::path>> show_open_dialog(
      const shell::Window*, const shell::OpenDialogOptions& options) override {
    std::lock_guard lock(mutex_);
    open_dialogs.push_back(options);
    return next_answer(open_answers);
  }
  core::Result<std::optional<std::filesystem::path>> show_save_dialog(
      const shell::Window*, const shell::SaveDialogOptions& options) override {
    std::lock_guard lock(mutex_);
    save_dialogs.push_back(options);
    return next_answer(save_answers);
  }
  core::Result<std::optional<std::string>> clipboard_read_text() override { return clipboard_text; }
  core::Result<std::optional<std::string>> clipboard_read_html() override { return clipboard_html; }
  core::Result<std::filesystem::path> config_dir() override {
    // An app built without a folder reports an error here, which lets a test exercise that path.
    if (config_dir_.empty()) return core::fail("unknown path");
    return config_dir_;
  }
  void spawn(std::function<void()> task) override { run(std::move(task)); }
  void spawn_blocking(std::function<void()> task) override { run(std::move(task)); }

  // The window is gone: run its destroyed callbacks, as the real shell does.
  void remove_window(const std::string& label) {
    // The callbacks are moved out under the lock and run after it is released, when window(label)
    // no longer finds the window. Removing the same label again finds no callbacks, so none runs
    // twice.
    std::vector<std::function<void()>> callbacks;
    {
      std::lock_guard lock(mutex_);
      windows_.erase(label);
      callbacks = std::move(destroyed_callbacks_[label]);
      destroyed_callbacks_.erase(label);
    }
    for (auto& cb : callbacks) cb();
  }

  // Close requests go through the registered listeners (like the close guard).
  std::vector<shell::WindowEventListener> listeners;
  // Tasks run on a new thread when true (then join_tasks() waits for them).
  bool threaded_tasks = false;
  // The threads are swapped out first and joined without the lock, because a running task may need
  // the mutex to finish; joining while holding it would deadlock.
  void join_tasks() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
  }
  // Destroying a joinable std::thread terminates the program, and running tasks may still use this
  // object, so they are joined before its members go.
  ~FakeApp() override { join_tasks(); }

  std::vector<shell::WindowConfig> created;
  // Plays the page of a newly created window (e.g. a render window reporting it is ready).
  std::function<void(const shell::WindowConfig&)> on_created;
  // Files the fake windows printed to PDF, with their page sizes.
  std::vector<std::tuple<std::filesystem::path, double, double>> printed;
  std::vector<EmittedEvent> events;
  std::vector<shell::OpenDialogOptions> open_dialogs;
  std::vector<shell::SaveDialogOptions> save_dialogs;
  // Taken from the front, one per dialog. An entry may also be an error, to play a dialog that
  // fails.
  std::deque<core::Result<std::optional<std::filesystem::path>>> open_answers;
  std::deque<core::Result<std::optional<std::filesystem::path>>> save_answers;
  std::optional<std::string> clipboard_text;
  std::optional<std::string> clipboard_html;
  // Counts requests, including those a listener prevented; destroy() does not add to it.
  int close_requests = 0;

 private:
  // Callers hold the mutex already. An empty queue gives a successful result with no path in it,
  // which differs from an error.
  static core::Result<std::optional<std::filesystem::path>> next_answer(
      std::deque<core::Result<std::optional<std::filesystem::path>>>& queue) {
    if (queue.empty()) return std::optional<std::filesystem::path>();
    auto answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
  void run(std::function<void()> task) {
    if (!threaded_tasks) {
      // Runs to completion before spawn returns and without run() taking the mutex, so the caller
      // sees the task's effects at once.
      task();
      return;
    }
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(task));
  }

  // Recursive because on_created is called with it held and may call back into the app, for
  // example to emit an event.
  std::recursive_mutex mutex_;
  std::filesystem::path config_dir_;
  std::map<std::string, std::shared_ptr<FakeWindow>> windows_;
  std::map<std::string, std::vector<std::function<void()>>> destroyed_callbacks_;
  std::vector<std::thread> threads_;
};

inline core::Status FakeWindow::request_close() {
  app_.close_requests += 1;
  shell::WindowEvent event{shell::WindowEventKind::CloseRequested};
  // Each listener gets the same event object, and all of them run even after one has set
  // prevent_close. The flag is read only once they are done.
  for (auto& listener : app_.listeners) listener(app_, *this, event);
  if (!event.prevent_close) app_.remove_window(config_.label);
  return {};
}

inline core::Status FakeWindow::print_to_pdf(const std::filesystem::path& file, double width_mm,
                                             double height_mm) {
  if (fail_render) return core::fail("the page could not be printed");
  app_.printed.emplace_back(file, width_mm, height_mm);
  // Writes a real file, so code that reads the output finds something: window "main" gives
  // "%PDF-fake main".
  std::ofstream(file, std::ios::binary) << "%PDF-fake " << config_.label;
  return {};
}

inline core::Status FakeWindow::destroy() {
  // Skips the listeners, so nothing can prevent this, but the destroyed callbacks still run.
  app_.remove_window(config_.label);
  return {};
}

// Runs one command through the real handler and waits for its answer.
inline commands::Answer call_command(const commands::CommandTable& table, FakeApp& app,
                                     const std::string& window_label, const std::string& name,
                                     Json args = Json::object(),
                                     commands::AttachedBytes attached = {}) {
  auto window = app.window(window_label);
  if (!window) {
    // A missing window is created on the fly, which also adds it to app.created and triggers
    // on_created.
    auto created = app.create_window(shell::WindowConfig{.label = window_label});
    window = created.ok() ? created.value() : nullptr;
  }
  std::optional<commands::Answer> answer;
  // With threaded tasks the answer may arrive on another thread, so both the write and the final
  // read take this lock.
  std::mutex m;
  bool taken = commands::invoke_handler(table, app, window, name, std::move(args),
                                        std::move(attached), [&](commands::Answer a) {
                                          std::lock_guard lock(m);
                                          answer = std::move(a);
                                        });
  // The answer callback refers to locals of this function, so started tasks must finish before it
  // returns. This waits for every task thread collected so far, not just this command's.
  app.join_tasks();
  if (!taken) return commands::Answer{false, nullptr, commands::command_not_found_text(name)};
  std::lock_guard lock(m);
  // A command that was taken but never answered becomes a failed answer rather than a hang.
  return answer.value_or(commands::Answer{false, nullptr, "no answer"});
}

}  // namespace veska::testing
