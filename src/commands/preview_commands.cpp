// The fullscreen preview window: open_preview hands it a presentation, preview_payload gives the
// presentation to its page once, control_preview drives the preview and recording windows.
#include <utility>

#include "commands/editor_state.h"
#include "commands/registry.h"

namespace veska::commands {

using core::fail;

namespace {

constexpr const char* kPreviewWindow = "orvane-preview";
constexpr const char* kRecordingWindow = "orvane-recording";
constexpr const char* kWrongWindow = "Wrong window.";

Result<Json> open_preview(CommandCall& call) {
  VESKA_TRY(Json payload, call.args.value("payload"));
  // Tested before the old preview is destroyed, so a refused call leaves that window and its
  // pending payload as they were.
  if (!called_from(call, "main") || !payload_has_slides(payload))
    return fail("The preview has no presentation.");
  // Destroying frees the label at once, so the new window can take it below.
  if (auto old = call.app.window(kPreviewWindow)) VESKA_TRY_STATUS(old->destroy());
  std::string title = "Veska Orvane";
  // Read before `payload` is moved away below. A title that is absent or not a string keeps the
  // default.
  if (auto t = payload.find("title"); t != payload.end() && t->is_string()) title = *t;

  auto& state = call.app.state<EditorState>();
  {
    // Stored before the window exists, because its page may ask as soon as it loads. The block
    // ends the lock before `create_window`, and the failure path can then take it again.
    VESKA_TRY(auto pending, state.pending_preview.lock());
    *pending = std::move(payload);
  }
  shell::WindowConfig config;
  config.label = kPreviewWindow;
  config.url = "preview/index.html";
  config.title = std::move(title);
  config.width = 1280;
  config.height = 800;
  config.fullscreen = true;
  auto window = call.app.create_window(config);
  // No page will come for the payload, so it is dropped rather than kept in memory.
  if (!window.ok()) {
    VESKA_TRY(auto pending, state.pending_preview.lock());
    pending->reset();
    return std::move(window).take_error();
  }
  return Json(true);
}

Result<Json> preview_payload(CommandCall& call) {
  if (!called_from(call, kPreviewWindow)) return fail(kWrongWindow);
  auto& state = call.app.state<EditorState>();
  VESKA_TRY(auto pending, state.pending_preview.lock());
  if (!pending->has_value()) return fail("The preview is unavailable.");
  // Moving out leaves the optional still holding a value, so the reset is what makes a second
  // request fail.
  Json payload = std::move(**pending);
  pending->reset();
  return payload;
}

Result<Json> control_preview(CommandCall& call) {
  VESKA_TRY(std::string action, call.args.text("action"));
  if (!called_from(call, kPreviewWindow) && !called_from(call, kRecordingWindow))
    return fail(kWrongWindow);
  // Each action applies to the calling window, so neither of the two can drive the other.
  shell::Window& window = *call.window;
  if (action == "fullscreen") {
    // Here the answer is the window's present state; for the other actions `true` only means the
    // request succeeded.
    VESKA_TRY(bool on, window.is_fullscreen());
    return Json(on);
  }
  if (action == "enter") {
    VESKA_TRY_STATUS(window.set_fullscreen(true));
    return Json(true);
  }
  if (action == "exit") {
    VESKA_TRY_STATUS(window.set_fullscreen(false));
    return Json(true);
  }
  if (action == "close") {
    VESKA_TRY_STATUS(window.request_close());
    return Json(true);
  }
  return fail("Unknown preview action.");
}

}  // namespace

// `open_preview` runs as a task, while the other two answer before the invoke handler returns.
void register_preview_commands(CommandTable& table) {
  table.add("open_preview", CommandKind::Async, open_preview);
  table.add("preview_payload", CommandKind::Sync, preview_payload);
  table.add("control_preview", CommandKind::Sync, control_preview);
}

}  // namespace veska::commands
