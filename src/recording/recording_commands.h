// The recording module's commands: asset capture, the recording window, takes and the two encode
// commands. Shared pieces of their bodies live here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/result.h"
#include "recording/encoder.h"
#include "recording/media_file.h"
#include "recording/recording_state.h"

namespace veska::recording {

using commands::called_from;
using commands::CommandCall;
using commands::payload_has_slides;
using core::Result;
using shell::Json;

inline constexpr const char* kEditorWindow = "main";
inline constexpr const char* kRecordingWindow = "orvane-recording";
inline constexpr const char* kRecordingCommittedEvent = "veska-recording-committed";

inline constexpr const char* kWrongEditorWindow = "Wrong editor window.";
inline constexpr const char* kWrongRecordingWindow = "Wrong recording window.";

inline constexpr std::uint64_t kMaxChunkBase64 = 12582912;    // 12 MiB of Base64 text
inline constexpr std::uint64_t kMaxCaptureBytes = 268435456;  // 256 MiB, all files together
inline constexpr std::uint64_t kMaxAssetRead = 262144;        // one asset read
inline constexpr std::uint64_t kMaxTakeRead = 2097152;        // one read of the active take
inline constexpr std::uint64_t kMaxTakeReadOffset = 268435456;
inline constexpr std::uint64_t kMinTakeBytes = 12;

// Sum of the sizes of the files that exist, plus `extra`.
Result<std::uint64_t> total_size(std::initializer_list<const std::optional<MediaFile>*> files,
                                 std::uint64_t extra);

// The whole file as Base64 text, encoded block by block (the raw bytes are never held whole).
Result<std::string> base64_of_file(const MediaFile& file);

// The encode parameters the pages send.
struct EncodeArgs {
  std::uint32_t sample_rate = 0;
  std::uint32_t frame_rate = 0;
  std::uint64_t duration_ms = 0;
  bool camera = false;
};
Result<EncodeArgs> take_encode_args(commands::Args& args);

// Runs the encoder on the blocking pool over the two track files it is given, deletes them
// whatever the outcome, and answers the encoder's result.
Result<EncodedFile> encode_capture_task(shell::App& app, std::optional<MediaFile> audio,
                                        std::optional<MediaFile> video, const EncodeArgs& args,
                                        std::filesystem::path program);

// {mimeType, size}
Json encoded_capture_json(const EncodedFile& encoded);

void register_capture_commands(commands::CommandTable& table);
void register_take_commands(commands::CommandTable& table);
void register_recording_window_commands(commands::CommandTable& table);

}  // namespace veska::recording
