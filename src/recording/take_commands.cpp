// Presentation takes: the recording window streams a take in (or raw tracks that are encoded at
// the stop), reads it back for its preview and commits it; the committed take waits for the
// editor, which reads it at save or discards it. Each command holds `takes` for all its file work.
#include <utility>

#include "core/base64.h"
#include "core/uuid.h"
#include "recording/recording_commands.h"

namespace veska::recording {

using core::fail;

namespace {

constexpr const char* kNoActiveRecording = "No active recording.";

Result<Json> begin_recording_take(CommandCall& call) {
  if (!called_from(call, kRecordingWindow)) return fail(kWrongRecordingWindow);
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto takes, state.takes.lock());
  VESKA_TRY(MediaFile file, MediaFile::create());
  takes->active_take = std::move(file);  // the previous active take is deleted
  takes->audio_track.reset();
  takes->video_track.reset();
  return Json(nullptr);
}

Result<Json> append_recording_chunk(CommandCall& call) {
  VESKA_TRY(std::string text, call.args.take_text("bytes"));
  VESKA_TRY(std::optional<std::string> track, call.args.optional_text("track"));
  if (!called_from(call, kRecordingWindow)) return fail(kWrongRecordingWindow);
  if (text.size() > kMaxChunkBase64) return fail("Recording chunk is too large.");
  VESKA_TRY(std::string bytes, core::base64_decode(text));
  std::string().swap(text);

  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto takes, state.takes.lock());
  if (!takes->active_take) return fail(kNoActiveRecording);
  VESKA_TRY(
      std::uint64_t total,
      total_size({&takes->active_take, &takes->audio_track, &takes->video_track}, bytes.size()));
  if (total > kMaxCaptureBytes) return fail("The recording exceeds 256 MB.");
  std::optional<MediaFile>* target = nullptr;
  if (!track)
    target = &takes->active_take;
  else if (*track == "audio")
    target = &takes->audio_track;
  else if (*track == "video")
    target = &takes->video_track;
  if (!target) return fail("Unknown recording stream.");
  if (!target->has_value()) {
    VESKA_TRY(MediaFile created, MediaFile::create());
    *target = std::move(created);
  }
  VESKA_TRY_STATUS((*target)->append(bytes));
  return Json(true);
}

Result<Json> read_active_recording_chunk(CommandCall& call) {
  VESKA_TRY(std::uint64_t offset, call.args.u64("offset"));
  VESKA_TRY(std::uint64_t length, call.args.u64("length"));
  if (!called_from(call, kRecordingWindow)) return fail(kWrongRecordingWindow);
  if (length > kMaxTakeRead || offset > kMaxTakeReadOffset)
    return fail("Invalid recording byte range.");
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto takes, state.takes.lock());
  if (!takes->active_take) return fail(kNoActiveRecording);
  VESKA_TRY(std::string bytes, takes->active_take->read_at(offset, length));
  return Json(core::base64_encode(bytes));
}

Result<Json> commit_recording_take(CommandCall& call) {
  VESKA_TRY(Json details, call.args.value("details"));
  if (!called_from(call, kRecordingWindow)) return fail(kWrongRecordingWindow);
  auto& state = call.app.state<RecordingState>();
  {
    VESKA_TRY(auto takes, state.takes.lock());
    if (!takes->active_take) return fail(kNoActiveRecording);
    // Refused before the take leaves its slot, so the window can commit again.
    if (!details.is_object() && !details.is_null())
      return fail("The recording details must be an object.");
    VESKA_TRY(std::string id, core::uuid_v4());
    MediaFile file = std::move(*takes->active_take);
    takes->active_take.reset();
    // From here on a refusal deletes the taken file.
    VESKA_TRY(std::uint64_t size, file.size());
    if (size < kMinTakeBytes) return fail("Recording is empty or incomplete.");
    if (details.is_null()) details = Json::object();
    details["size"] = size;
    details["id"] = id;
    // Replaces (and deletes) the previous pending take, whatever project it came from.
    takes->pending_take.emplace(PendingTake{std::move(id), std::move(file)});
  }
  // The new pending take stays stored even when the editor cannot be told.
  VESKA_TRY_STATUS(call.app.emit_to(kEditorWindow, kRecordingCommittedEvent, details));
  return details;
}

Result<Json> read_recording_take(CommandCall& call) {
  VESKA_TRY(std::string id, call.args.text("id"));
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto takes, state.takes.lock());
  if (!takes->pending_take || takes->pending_take->id != id)
    return fail("The recording is unavailable.");
  VESKA_TRY(std::string text, base64_of_file(takes->pending_take->file));
  return Json(std::move(text));
}

Result<Json> discard_recording_take(CommandCall& call) {
  VESKA_TRY(std::string id, call.args.text("id"));
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto takes, state.takes.lock());
  if (!takes->pending_take || takes->pending_take->id != id) return Json(false);
  takes->pending_take.reset();
  return Json(true);
}

Result<Json> encode_recording_capture(CommandCall& call) {
  VESKA_TRY(EncodeArgs args, take_encode_args(call.args));
  if (!called_from(call, kRecordingWindow)) return fail(kWrongRecordingWindow);
  auto& state = call.app.state<RecordingState>();

  std::optional<MediaFile> audio, video;
  std::filesystem::path take_path;
  {
    VESKA_TRY(auto takes, state.takes.lock());
    if (!takes->active_take) return fail(kNoActiveRecording);
    take_path = takes->active_take->path();
    if (args.camera && !takes->video_track) return fail("The camera did not provide any frames.");
    audio = std::exchange(takes->audio_track, std::nullopt);
    video = std::exchange(takes->video_track, std::nullopt);
  }

  VESKA_TRY(EncodedFile encoded, encode_capture_task(call.app, std::move(audio), std::move(video),
                                                     args, state.encoder_program));

  VESKA_TRY(auto takes, state.takes.lock());
  // Working files have random names, so a take begun while encoding has another path.
  if (!takes->active_take || takes->active_take->path() != take_path)
    return fail("The active recording changed while encoding.");
  Json answer = encoded_capture_json(encoded);
  takes->active_take = std::move(encoded.file);  // the raw take file is deleted
  return answer;
}

}  // namespace

void register_take_commands(commands::CommandTable& table) {
  using commands::CommandKind;
  table.add("begin_recording_take", CommandKind::Sync, begin_recording_take);
  table.add("append_recording_chunk", CommandKind::Sync, append_recording_chunk);
  table.add("read_active_recording_chunk", CommandKind::Sync, read_active_recording_chunk);
  table.add("commit_recording_take", CommandKind::Sync, commit_recording_take);
  table.add("read_recording_take", CommandKind::Async, read_recording_take);
  table.add("discard_recording_take", CommandKind::Sync, discard_recording_take);
  table.add("encode_recording_capture", CommandKind::Async, encode_recording_capture);
}

}  // namespace veska::recording
