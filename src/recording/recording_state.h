// The recording module's managed state: the presentation takes, the editor's asset capture and the
// one-shot permission to open the recording window. Built empty at start-up; the recording
// commands add the takes and the capture files.
//
// The two mutexes are always taken alone; no lock is held from one command call to the next. Every
// file here is a working file in the system's temporary folder, deleted as soon as the state lets
// go of it (field emptied, replaced, or its record dropped).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/mutex.h"
#include "recording/media_file.h"

namespace veska::recording {

// The external encoder program. Fixed for the program; tests point a state at a stand-in.
inline constexpr const char* kEncoderProgram = "/usr/bin/ffmpeg";

// The committed take waiting for the editor to save or discard it.
struct PendingTake {
  std::string id;  // random UUID v4, lower-case hyphenated
  MediaFile file;
};

struct RecordingTakes {
  // At most one in the whole process, whatever project it was recorded from.
  std::optional<PendingTake> pending_take;
  // The take being recorded: chunks appended without a track, or the encoder's output.
  std::optional<MediaFile> active_take;
  std::optional<MediaFile> audio_track;   // raw samples waiting for the encoder
  std::optional<MediaFile> video_track;   // raw JPEG frames waiting for the encoder
  std::optional<nlohmann::json> payload;  // the recording window's payload
  // Counts the recording windows opened, so that the destroyed listener of a window that is
  // already gone never clears what a newer window was given.
  std::uint64_t window_serial = 0;
};

struct AssetCapture {
  std::optional<MediaFile> audio;
  std::optional<MediaFile> video;
  std::optional<MediaFile> encoded;
  bool active = false;  // begun and neither discarded nor begun again
  // Counts begins and discards: an encode stores its output only into the capture it started
  // from, never into one begun again while the encoder ran.
  std::uint64_t generation = 0;
};

struct RecordingState {
  core::Mutex<RecordingTakes> takes;
  core::Mutex<AssetCapture> asset_capture;
  // Permission to open the recording window once; read and written only by atomic exchange.
  std::atomic<bool> setup_allowed{false};
  // Set before the state is registered and never changed afterwards.
  std::filesystem::path encoder_program = kEncoderProgram;
};

}  // namespace veska::recording
