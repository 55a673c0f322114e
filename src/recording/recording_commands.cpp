/*
 * Holds the steps that recording commands share: adding up track sizes, turning a file into
 * base64, reading the encode arguments, running the encoder and describing its result. An encode
 * goes through the last three in that order, with the tracks' ownership passing into the task and
 * the finished file's ownership coming back out. Registration of the command groups also starts
 * here.
 */
#include "recording/recording_commands.h"

#include <openssl/evp.h>

#include <utility>

#include "commands/blocking_task.h"
#include "commands/registry.h"
#include "core/buffer.h"

namespace veska::recording {

// Tracks without a file count as nothing, and a size that cannot be read fails the whole sum.
// Callers pass the bytes about to be written as `extra`, to test a limit before writing.
Result<std::uint64_t> total_size(std::initializer_list<const std::optional<MediaFile>*> files,
                                 std::uint64_t extra) {
  std::uint64_t total = extra;
  for (const auto* file : files) {
    if (!file->has_value()) continue;
    VESKA_TRY(std::uint64_t size, (*file)->size());
    total += size;
  }
  return total;
}

Result<std::string> base64_of_file(const MediaFile& file) {
  // Blocks of a multiple of 3 bytes join cleanly; each is encoded straight into its place in the
  // answer, so the raw bytes are never held whole.
  constexpr std::uint64_t kBlock = 3 * 1048576;
  VESKA_TRY(std::uint64_t size, file.size());
  std::string out;
  // Each started group of 3 bytes takes 4 characters, so 4 bytes need (4 + 2) / 3 * 4 = 8.
  core::resize_large(out, static_cast<std::size_t>((size + 2) / 3 * 4));
  std::size_t written = 0;
  for (std::uint64_t offset = 0; offset < size; offset += kBlock) {
    VESKA_TRY(std::string block, file.read_at(offset, kBlock));
    // The callers hold the lock that guards the file; these two guards only keep the buffer safe.
    if (written + (block.size() + 2) / 3 * 4 > out.size()) break;
    // EVP_EncodeBlock also writes a terminating zero that its return value leaves out. The next
    // block overwrites it, and after the last block it falls on the string's own terminator. A
    // full block of 3 MiB becomes 4 MiB of text, well within an int.
    written += static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data() + written),
        reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size())));
    // A short block may end in padding, which is valid only at the very end, so nothing may follow
    // it.
    if (block.size() < kBlock) break;
  }
  out.resize(written);
  return out;
}

// Only presence and type are dealt with here; run_recording_encoder checks the ranges of the rates
// later.
Result<EncodeArgs> take_encode_args(commands::Args& args) {
  EncodeArgs out;
  VESKA_TRY(out.sample_rate, args.u32("sampleRate"));
  VESKA_TRY(out.frame_rate, args.u32("frameRate"));
  VESKA_TRY(out.duration_ms, args.u64("durationMs"));
  VESKA_TRY(out.camera, args.boolean("camera"));
  return out;
}

Result<EncodedFile> encode_capture_task(shell::App& app, std::optional<MediaFile> audio,
                                        std::optional<MediaFile> video, const EncodeArgs& args,
                                        std::filesystem::path program) {
  // The closure owns the tracks because EncoderInput carries only their paths; the files must
  // exist until the encoder has exited. It is mutable so that it can drop them afterwards.
  return commands::run_blocking(app,
                                [audio = std::move(audio), video = std::move(video), args,
                                 program = std::move(program)]() mutable -> Result<EncodedFile> {
                                  EncoderInput input;
                                  if (audio) input.audio = audio->path();
                                  if (video) input.video = video->path();
                                  input.sample_rate = args.sample_rate;
                                  input.frame_rate = args.frame_rate;
                                  input.duration_ms = args.duration_ms;
                                  auto result = run_recording_encoder(input, program);
                                  // The tracks are spent, whatever the outcome.
                                  audio.reset();
                                  video.reset();
                                  return result;
                                });
}

// Only the description is sent, not the data; for an asset capture the page uses the size to fetch
// the clip in slices.
Json encoded_capture_json(const EncodedFile& encoded) {
  Json answer = Json::object();
  answer["mimeType"] = encoded.mime_type;
  answer["size"] = encoded.size;
  return answer;
}

void register_recording_commands(commands::CommandTable& table) {
  register_capture_commands(table);
  register_take_commands(table);
  register_recording_window_commands(table);
}

}  // namespace veska::recording
