// The capture encoder: turns the raw tracks of a capture (mono s16le samples, back-to-back JPEG
// frames) into one media file by running the external encoder program as a child process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "recording/media_file.h"

namespace veska::recording {

inline constexpr std::uint64_t kMinEncodedBytes = 80;
inline constexpr std::uint64_t kMaxEncodedBytes = 268435456;  // 256 MiB

struct EncoderInput {
  std::optional<std::filesystem::path> audio;
  std::optional<std::filesystem::path> video;
  std::uint32_t sample_rate = 0;
  std::uint32_t frame_rate = 0;
  std::uint64_t duration_ms = 0;
};

struct EncodedFile {
  MediaFile file;         // the caller owns it now
  std::string mime_type;  // "video/webm" or "audio/wav"
  std::uint64_t size = 0;
};

// The arguments after the program path, for the given inputs and output path.
std::vector<std::string> encoder_arguments(const EncoderInput& input,
                                           const std::filesystem::path& output);

// "-t" value: max(duration, 100 ms) in seconds with exactly three decimals.
std::string encoder_duration(std::uint64_t duration_ms);

// The detail of a failed run: the first line of standard error (lossy UTF-8, line ending
// dropped), "unknown error" when standard error is empty.
std::string encoder_failure_detail(std::string_view standard_error);

// Checks the input, runs `program` with the argument vector and answers the encoded file or a
// refusal. Blocks until the program has exited; never deletes its inputs; the output file is
// deleted on every refusal.
core::Result<EncodedFile> run_recording_encoder(const EncoderInput& input,
                                                const std::filesystem::path& program);

// ---- child processes ----

struct ProcessOutcome {
  bool exited_ok = false;      // exit status 0 (a signal counts as failure)
  int exit_status = -1;        // when it exited; -1 when ended by a signal
  std::string standard_error;  // collected up to and including its first line break
};

// Starts `program` directly (no shell) with standard input from /dev/null, drains standard output
// (discarded) and standard error concurrently, and waits for it. Fails with the system's text when
// it cannot be started.
core::Result<ProcessOutcome> run_program(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

}  // namespace veska::recording
