// The recording window: the one-shot setup permission, opening the window with its payload, the
// payload for its page, and the clean-up when the window is destroyed.
#include <utility>

#include "recording/recording_commands.h"

namespace veska::recording {

using core::fail;

namespace {

constexpr const char* kRecordingPage = "viewer/index.html?record=1";

Result<Json> allow_recording_setup(CommandCall& call) {
  VESKA_TRY(bool open, call.args.boolean("open"));
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  call.app.state<RecordingState>().setup_allowed.exchange(open);
  return Json(nullptr);
}

// The window is gone: its unfinished take and payload go with it. A committed take stays.
void on_recording_window_destroyed(RecordingState& state, std::uint64_t serial) {
  auto takes = state.takes.lock();
  if (!takes.ok()) return;                        // poisoned: skip the clean-up
  if ((*takes)->window_serial != serial) return;  // a newer window owns the state now
  (*takes)->active_take.reset();
  (*takes)->audio_track.reset();
  (*takes)->video_track.reset();
  (*takes)->payload.reset();
}

Result<Json> open_recording(CommandCall& call) {
  VESKA_TRY(Json payload, call.args.value("payload"));
  if (!called_from(call, kEditorWindow) || !payload_has_slides(payload))
    return fail("The recording has no presentation.");
  auto& state = call.app.state<RecordingState>();
  if (!state.setup_allowed.exchange(false)) return Json(false);
  if (call.app.window(kRecordingWindow)) return Json(false);

  std::uint64_t serial = 0;
  {
    VESKA_TRY(auto takes, state.takes.lock());
    takes->payload = std::move(payload);
    takes->active_take.reset();
    takes->audio_track.reset();
    takes->video_track.reset();
    serial = ++takes->window_serial;
  }

  shell::WindowConfig config;
  config.label = kRecordingWindow;
  config.url = kRecordingPage;
  config.title = "Veska Orvane";
  config.width = 1152;
  config.height = 720;
  config.fullscreen = false;  // the page asks for full screen itself
  config.allow_media_capture = true;
  auto window = call.app.create_window(config);
  if (!window.ok()) {
    if (auto takes = state.takes.lock(); takes.ok() && (*takes)->window_serial == serial)
      (*takes)->payload.reset();
    return std::move(window).take_error();
  }
  call.app.on_window_destroyed(kRecordingWindow,
                               [&state, serial] { on_recording_window_destroyed(state, serial); });
  return Json(true);
}

Result<Json> recording_payload(CommandCall& call) {
  if (!called_from(call, kRecordingWindow)) return fail(kWrongRecordingWindow);
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto takes, state.takes.lock());
  if (!takes->payload) return fail("The recording project is unavailable.");
  return *takes->payload;
}

}  // namespace

void register_recording_window_commands(commands::CommandTable& table) {
  using commands::CommandKind;
  table.add("allow_recording_setup", CommandKind::Sync, allow_recording_setup);
  table.add("open_recording", CommandKind::Async, open_recording);
  table.add("recording_payload", CommandKind::Sync, recording_payload);
}

}  // namespace veska::recording
