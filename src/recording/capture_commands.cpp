// The editor's asset capture: raw camera and microphone tracks streamed in, encoded into one clip,
// read back in slices. One capture per process; only the editor window may use it.
#include <algorithm>
#include <utility>

#include "core/base64.h"
#include "recording/recording_commands.h"

namespace veska::recording {

using core::fail;

namespace {

// Drops the capture's files and starts a new generation, so that an encode still running for the
// old capture can never land in this one. Begin leaves the capture active, discard inactive.
Result<Json> restart_asset_capture(CommandCall& call, bool active) {
  // The window check comes before the lock, so a call from another window leaves the running
  // capture untouched.
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto capture, state.asset_capture.lock());
  // Emptying an optional destroys its MediaFile, which closes the handle and deletes the temporary
  // file.
  capture->audio.reset();
  capture->video.reset();
  capture->encoded.reset();
  capture->active = active;
  // The active flag alone can't reveal a restart, as discard followed by begin leaves it true
  // again. An encode that noted generation 4 finds 5 or more afterwards and gives up its output.
  ++capture->generation;
  return Json(nullptr);
}

Result<Json> begin_asset_capture(CommandCall& call) { return restart_asset_capture(call, true); }

Result<Json> discard_asset_capture(CommandCall& call) { return restart_asset_capture(call, false); }

Result<Json> append_asset_capture_chunk(CommandCall& call) {
  VESKA_TRY(std::string track, call.args.text("track"));
  VESKA_TRY(std::string text, call.args.take_text("bytes"));
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  // Measured on the base64 text, so an oversized chunk is refused before memory is spent on
  // decoding it.
  if (text.size() > kMaxChunkBase64) return fail("Asset recording chunk is too large.");
  VESKA_TRY(std::string bytes, core::base64_decode(text));
  // Swapping with an empty temporary gives the text's memory back now; clear() could keep the
  // capacity until the function returns.
  std::string().swap(text);

  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto capture, state.asset_capture.lock());
  // Once an encoded clip exists, the capture takes no more chunks until a new begin drops that
  // clip.
  if (!capture->active || capture->encoded) return fail("No active asset capture.");
  // The limit covers both tracks and the incoming chunk together: 100 bytes of audio, 50 of video
  // and a chunk of 10 count as 160. Checking before the write keeps a refused chunk out of the
  // file.
  VESKA_TRY(std::uint64_t total, total_size({&capture->audio, &capture->video}, bytes.size()));
  if (total > kMaxCaptureBytes) return fail("The asset recording exceeds 256 MB.");
  std::optional<MediaFile>* target = nullptr;
  if (track == "audio") target = &capture->audio;
  if (track == "video") target = &capture->video;
  if (!target) return fail("Unknown asset recording track.");
  // A track gets its file with its first accepted chunk, even an empty one. Encoding relies on
  // this: a track without a file never delivered anything.
  if (!target->has_value()) {
    VESKA_TRY(MediaFile created, MediaFile::create());
    *target = std::move(created);
  }
  VESKA_TRY_STATUS((*target)->append(bytes));
  return Json(true);
}

Result<Json> read_asset_capture_chunk(CommandCall& call) {
  VESKA_TRY(std::uint64_t offset, call.args.u64("offset"));
  VESKA_TRY(std::uint64_t length, call.args.u64("length"));
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  auto& state = call.app.state<RecordingState>();
  VESKA_TRY(auto capture, state.asset_capture.lock());
  if (!capture->encoded) return fail("The encoded asset is unavailable.");
  VESKA_TRY(std::uint64_t size, capture->encoded->size());
  // An offset equal to the size passes and yields an empty string, so a reader can step up to the
  // end without an error. The check also keeps the subtraction below from wrapping.
  if (offset > size) return fail("Asset read is outside the recording.");
  // With a size of 1000, an offset of 900 and a length of 500, at most 100 bytes are read.
  std::uint64_t n = std::min({length, size - offset, kMaxAssetRead});
  VESKA_TRY(std::string bytes, capture->encoded->read_at(offset, n));
  return Json(core::base64_encode(bytes));
}

Result<Json> encode_asset_capture(CommandCall& call) {
  VESKA_TRY(EncodeArgs args, take_encode_args(call.args));
  if (!called_from(call, kEditorWindow)) return fail(kWrongEditorWindow);
  auto& state = call.app.state<RecordingState>();

  std::optional<MediaFile> audio, video;
  std::uint64_t generation = 0;
  {
    // The lock lives only in this block. Holding it while the encoder runs would keep discard and
    // begin waiting until the program ended.
    VESKA_TRY(auto capture, state.asset_capture.lock());
    if (!capture->active) return fail("Asset capture is not active.");
    // Both checks come before the tracks are moved out, so a refusal here leaves the recorded data
    // in place.
    if (args.camera && !capture->video) return fail("The camera did not provide video frames.");
    if (args.sample_rate != 0 && !capture->audio)
      return fail("The microphone did not provide audio samples.");
    // From here the encode owns the tracks. If it fails, the capture stays active but its recorded
    // data is gone.
    audio = std::exchange(capture->audio, std::nullopt);
    video = std::exchange(capture->video, std::nullopt);
    generation = capture->generation;
  }

  VESKA_TRY(EncodedFile encoded, encode_capture_task(call.app, std::move(audio), std::move(video),
                                                     args, state.encoder_program));

  VESKA_TRY(auto capture, state.asset_capture.lock());
  // Discarded, or discarded and begun again, while the encoder ran: the output belongs to no
  // capture any more and is deleted with `encoded`.
  if (!capture->active || capture->generation != generation)
    return fail("Asset capture was cancelled.");
  Json answer = encoded_capture_json(encoded);
  // Storing the file is what makes reads succeed and further appends fail.
  capture->encoded = std::move(encoded.file);
  return answer;
}

}  // namespace

void register_capture_commands(commands::CommandTable& table) {
  using commands::CommandKind;
  table.add("begin_asset_capture", CommandKind::Sync, begin_asset_capture);
  table.add("append_asset_capture_chunk", CommandKind::Sync, append_asset_capture_chunk);
  table.add("read_asset_capture_chunk", CommandKind::Sync, read_asset_capture_chunk);
  table.add("discard_asset_capture", CommandKind::Sync, discard_asset_capture);
  table.add("encode_asset_capture", CommandKind::Async, encode_asset_capture);
}

}  // namespace veska::recording
