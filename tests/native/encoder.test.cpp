// The capture encoder (argument vectors, refusals, the child process and its failure texts) and
// the two encode commands, with stand-in programs and with the real /usr/bin/ffmpeg.
#include "recording/encoder.h"

#include <gtest/gtest.h>

#include "support/media_helpers.h"

namespace veska::testing {
namespace {

using recording::EncoderInput;
using recording::run_recording_encoder;
using Strings = std::vector<std::string>;

// A duration becomes seconds with three decimals and is never shorter than a tenth of a second: 0
// and 1 ms both give "0.100", while 101 ms gives "0.101".
TEST(EncoderArguments, FixedVectorsForTheThreeCases) {
  struct Duration {
    std::uint64_t ms;
    const char* text;
  } durations[] = {{0, "0.100"},   {1, "0.100"},    {100, "0.100"},
                   {101, "0.101"}, {2500, "2.500"}, {61234, "61.234"}};
  for (const auto& d : durations) EXPECT_EQ(recording::encoder_duration(d.ms), d.text) << d.ms;

  // These options open every vector, so the expectations below spell out just the part that
  // differs.
  const Strings head{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  auto with_head = [&head](Strings tail) {
    Strings all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The fields are audio path, video path, sample rate, frame rate and duration in milliseconds.
  EncoderInput both{"/t/a", "/t/v", 48000, 10, 2500};
  // Order matters to ffmpeg: options before an -i describe that input, and raw s16le samples carry
  // no header, so rate and channel count must be given there. apad extends the audio with silence
  // without end, so the -t after it is what stops the output, here at 2.500 seconds.
  EXPECT_EQ(
      recording::encoder_arguments(both, "/t/o"),
      with_head({"-f",   "image2pipe", "-framerate", "10",       "-vcodec",   "mjpeg",
                 "-i",   "/t/v",       "-f",         "s16le",    "-ar",       "48000",
                 "-ac",  "1",          "-i",         "/t/a",     "-vf",       "format=yuv420p",
                 "-c:v", "libvpx",     "-deadline",  "realtime", "-cpu-used", "5",
                 "-af",  "apad",       "-c:a",       "libopus",  "-b:a",      "48k",
                 "-t",   "2.500",      "-f",         "webm",     "/t/o"}));
  // Without audio there is no second input and no audio codec, and the sample rate of 0 is not
  // used. The 7 ms duration is raised to the 0.100 minimum.
  EncoderInput camera{std::nullopt, "/t/v", 0, 30, 7};
  EXPECT_EQ(recording::encoder_arguments(camera, "/t/o"),
            with_head({"-f",    "image2pipe", "-framerate", "30",       "-vcodec",
                       "mjpeg", "-i",         "/t/v",       "-vf",      "format=yuv420p",
                       "-c:v",  "libvpx",     "-deadline",  "realtime", "-cpu-used",
                       "5",     "-t",         "0.100",      "-f",       "webm",
                       "/t/o"}));
  // Microphone alone has no -t, so the 9000 ms never reach the program and the whole track is
  // kept. The first -ar gives the rate of the raw input, the second the rate of the WAV output.
  EncoderInput microphone{"/t/a", std::nullopt, 44100, 1, 9000};
  EXPECT_EQ(recording::encoder_arguments(microphone, "/t/o"),
            with_head({"-f", "s16le", "-ar", "44100", "-ac", "1", "-i", "/t/a", "-ar", "32000",
                       "-c:a", "pcm_s16le", "-f", "wav", "/t/o"}));
}

// A stand-in encoder that notes it ran and writes `bytes` bytes to its last argument.
fs::path writing_encoder(MediaTestApp& t, int bytes, const std::string& name = "writer") {
  // The marker file `ran` is touched first, so its absence shows that no process was started. The
  // loop leaves the last argument in `out`, which is where the argument vectors put the output
  // path.
  return write_script(t.bin / name, "touch '" + (t.data / "ran").string() +
                                        "'\nfor a; do out=$a; done\nhead -c " +
                                        std::to_string(bytes) + " /dev/zero > \"$out\"");
}

TEST(EncoderChecks, InputRefusalsComeBeforeAnyProcess) {
  MediaTestApp t;
  // 80 bytes is the smallest output the encoder check accepts, so the accepted rows succeed with
  // it.
  const fs::path program = writing_encoder(t, 80);
  const fs::path a = t.data / "a", v = t.data / "v";
  write_file(a, "samples");
  write_file(v, "frames");
  using P = std::optional<fs::path>;
  // A sample rate other than 0 says that a microphone was expected, so 48000 without an audio path
  // is refused, while 0 without one is fine. The frame rate must lie in 1 to 30 even when there is
  // no video. The rows with 7999, 8000, 192000 and 192001 pin both ends of the sample rate range.
  struct Case {
    P audio, video;
    std::uint32_t sample_rate, frame_rate;
    const char* expected;  // "" = accepted
  } cases[] = {
      {std::nullopt, v, 48000, 10, "The microphone did not provide audio samples."},
      {a, v, 7999, 10, "Unsupported microphone sample rate."},
      {a, v, 192001, 10, "Unsupported microphone sample rate."},
      {a, std::nullopt, 0, 10, "Unsupported microphone sample rate."},
      {std::nullopt, std::nullopt, 0, 10, "The microphone and camera produced no data."},
      {a, std::nullopt, 48000, 0, "Unsupported camera frame rate."},
      {a, std::nullopt, 48000, 31, "Unsupported camera frame rate."},
      {std::nullopt, v, 0, 0, "Unsupported camera frame rate."},
      {a, v, 8000, 1, ""},
      {a, v, 192000, 30, ""},
      {std::nullopt, v, 0, 10, ""},
  };
  for (const auto& c : cases) {
    // An earlier accepted row leaves the marker behind, which would make a later refusal look as
    // if the program had run.
    fs::remove(t.data / "ran");
    auto result =
        run_recording_encoder({c.audio, c.video, c.sample_rate, c.frame_rate, 1000}, program);
    EXPECT_EQ(result.ok() ? std::string() : result.error(), c.expected)
        << c.sample_rate << "/" << c.frame_rate;
    // The marker must exist exactly for the rows with no expected error.
    EXPECT_EQ(fs::exists(t.data / "ran"), std::string(c.expected).empty());
    if (result.ok()) {
      EXPECT_EQ(result->mime_type, c.video ? "video/webm" : "audio/wav");
    }
  }
  // The inputs are never the encoder's to delete; nothing else is left behind.
  EXPECT_TRUE(fs::exists(a) && fs::exists(v));
  // Each result went out of scope at the end of its loop pass, and its output file went with it.
  EXPECT_TRUE(t.working_files().empty());
}

TEST(EncoderProcess, FailureTextsAndNoLeftovers) {
  MediaTestApp t;
  const fs::path a = t.data / "a";
  write_file(a, "samples");
  const fs::path not_executable = t.bin / "plain";
  write_file(not_executable, "#!/bin/sh\nexit 0\n");
  // Just the first line of stderr reaches the message, without its line ending or the exit status.
  // Silence and death by signal both read "unknown error", but an empty first line stays empty. A
  // byte that is not valid UTF-8, such as octal 377, turns into the replacement character U+FFFD.
  // A clean exit is not enough: 79 bytes of output are refused and 80 accepted.
  struct Case {
    std::string name;
    std::string script;  // empty: use `program` as it is
    fs::path program;
    std::string expected;
  } cases[] = {
      {"missing", "", t.bin / "absent",
       "The Linux recording encoder could not start: No such file or directory"},
      {"not executable", "", not_executable,
       "The Linux recording encoder could not start: Permission denied"},
      {"two lines",
       "printf 'first line\\nsecond\\n' >&2; exit 3",
       {},
       "The recording encoder failed: first line"},
      {"crlf",
       "printf 'crlf line\\r\\nnext' >&2; exit 1",
       {},
       "The recording encoder failed: crlf line"},
      {"no newline",
       "printf 'only line' >&2; exit 1",
       {},
       "The recording encoder failed: only line"},
      {"silent", "exit 1", {}, "The recording encoder failed: unknown error"},
      {"leading newline", "printf '\\nlater' >&2; exit 2", {}, "The recording encoder failed: "},
      {"invalid utf-8",
       "printf 'bad \\377 byte\\n' >&2; exit 1",
       {},
       "The recording encoder failed: bad \xEF\xBF\xBD byte"},
      {"signal", "kill -9 $$", {}, "The recording encoder failed: unknown error"},
      {"stdin is empty",
       "readlink /proc/self/fd/0 >&2; exit 1",
       {},
       "The recording encoder failed: /dev/null"},
      // Megabytes on both streams: drained together, so the child never blocks on a full pipe.
      {"both streams full",
       "yes err | head -c 3000000 >&2; yes out | head -c 3000000; yes err | head -c 3000000 >&2; "
       "exit 4",
       {},
       "The recording encoder failed: err"},
      {"79 bytes",
       "for a; do out=$a; done; head -c 79 /dev/zero > \"$out\"",
       {},
       "The encoded recording has an invalid size."},
      {"no output", "exit 0", {}, "The encoded recording has an invalid size."},
      {"80 bytes", "for a; do out=$a; done; head -c 80 /dev/zero > \"$out\"", {}, ""},
  };
  for (auto& c : cases) {
    // Script rows all write to the same path, each replacing the one before; the first two rows
    // start a path that is absent or lacks execute permission.
    fs::path program = c.script.empty() ? c.program : write_script(t.bin / "encoder", c.script);
    auto result = run_recording_encoder({a, std::nullopt, 48000, 10, 1000}, program);
    EXPECT_EQ(result.ok() ? std::string() : result.error(), c.expected) << c.name;
    if (result.ok()) {
      EXPECT_EQ(result->size, 80u);
      EXPECT_EQ(result->mime_type, "audio/wav");
      // The file exists as long as `result` does; the check after the loop finds it gone.
      EXPECT_EQ(t.working_files().size(), 1u) << "the output belongs to the caller";
    } else {
      EXPECT_TRUE(t.working_files().empty()) << c.name;
    }
  }
  EXPECT_TRUE(t.working_files().empty());
  EXPECT_TRUE(fs::exists(a));
}

// The real encoder on generated input: the three cases produce the promised containers.
TEST(RealEncoder, CameraMicrophoneAndMicrophoneOnly) {
  MediaTestApp t;
  std::string frames;
  const std::string jpeg = make_jpeg(t.data);
  for (int i = 0; i < 10; ++i) frames += jpeg;  // one second at 10 fps
  write_file(t.data / "v", frames);
  write_file(t.data / "a", pcm_tone(48000, 1.0));

  // Ten frames at 10 fps and one second of samples match the 1000 ms asked for.
  auto both = run_recording_encoder({t.data / "a", t.data / "v", 48000, 10, 1000}, kRealEncoder);
  ASSERT_TRUE(both.ok()) << both.error();
  EXPECT_EQ(both->mime_type, "video/webm");
  EXPECT_EQ(both->file.read_at(0, 4).value(), "\x1A\x45\xDF\xA3");  // EBML header

  // The same ten frames with a 500 ms limit, and a sample rate of 0 because there is no
  // microphone.
  auto camera = run_recording_encoder({std::nullopt, t.data / "v", 0, 10, 500}, kRealEncoder);
  ASSERT_TRUE(camera.ok()) << camera.error();
  EXPECT_EQ(camera->mime_type, "video/webm");

  // A duration of 0 does no harm here, since a microphone-only run is not cut to a length.
  auto mic = run_recording_encoder({t.data / "a", std::nullopt, 48000, 10, 0}, kRealEncoder);
  ASSERT_TRUE(mic.ok()) << mic.error();
  EXPECT_EQ(mic->mime_type, "audio/wav");
  // 44 bytes is the size of a plain PCM WAV header. The sample rate sits at offset 24 in
  // little-endian order, so 00 7D 00 00 reads as 0x7D00, which is 32000. The expected string below
  // needs its explicit length because it starts with a zero byte.
  const std::string header = mic->file.read_at(0, 44).value();
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(header.substr(8, 4), "WAVE");
  // Resampled to 32000 Hz mono 16-bit; the whole track is kept (about one second).
  EXPECT_EQ(header.substr(24, 4), std::string("\x00\x7D\x00\x00", 4));
  // One second is 32000 samples of 2 bytes, so 64000 bytes after the header; the margin leaves
  // room for small differences from resampling.
  EXPECT_NEAR(static_cast<double>(mic->size), 44 + 64000, 200);

  // Raw samples passed as JPEG frames make the real program start and then fail. Its own wording
  // can vary between ffmpeg versions, so only the prefix is compared; rfind with position 0
  // matches at the start or not at all.
  auto broken = run_recording_encoder({std::nullopt, t.data / "a", 0, 10, 500}, kRealEncoder);
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().rfind("The recording encoder failed: ", 0), 0u) << broken.error();
}

// ---- the encode commands ----

Json encode_args(std::uint32_t sample_rate, bool camera, std::uint64_t duration_ms = 1000) {
  // The frame rate is fixed at 10 for all command tests. A sample rate of 0 asks for no
  // microphone, and `camera` says whether video is expected.
  return Json{{"sampleRate", sample_rate},
              {"frameRate", 10},
              {"durationMs", duration_ms},
              {"camera", camera}};
}

TEST(EncodeCommands, AssetCaptureEncodesAndReadsBack) {
  MediaTestApp t;
  // The program is a replaceable field, so each test chooses what the commands run.
  t.recording->encoder_program = kRealEncoder;
  const std::string jpeg = make_jpeg(t.data);
  const std::string pcm = pcm_tone(48000, 1.0);
  EXPECT_TRUE(t.call("begin_asset_capture").ok);
  // Interleaved as the recorder produces them: a few frames, an audio flush, ...
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(
        t.call("append_asset_capture_chunk", {{"track", "video"}, {"bytes", b64(jpeg)}}).ok);
    // 48000 samples of 2 bytes make 96000 bytes a second, so each slice of 9600 bytes is a tenth
    // of a second, the time one frame lasts at 10 fps.
    std::string slice = pcm.substr(static_cast<std::size_t>(i) * 9600, 9600);
    EXPECT_TRUE(
        t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", b64(slice)}}).ok);
  }
  auto encoded = t.call("encode_asset_capture", encode_args(48000, true));
  ASSERT_TRUE(encoded.ok) << encoded.error;
  EXPECT_EQ(encoded.value["mimeType"], "video/webm");
  const std::uint64_t size = encoded.value["size"];
  // Position 1 is right after the opening brace, so this pins `mimeType` as the first key of the
  // answer.
  EXPECT_EQ(encoded.value.dump().find("\"mimeType\""), 1u);

  std::string clip;
  for (std::uint64_t offset = 0; offset < size; offset += 262144) {
    // The length may reach past the end, and the last part is then shorter: a clip of 300000 bytes
    // would come as 262144 and then 37856.
    auto part = t.call("read_asset_capture_chunk", {{"offset", offset}, {"length", 262144}});
    ASSERT_TRUE(part.ok) << part.error;
    // Each part is encoded on its own and may end in padding, so it is decoded before joining
    // rather than after.
    clip += core::base64_decode(part.value.get<std::string>()).value();
  }
  EXPECT_EQ(clip.size(), size);
  EXPECT_EQ(clip.substr(0, 4), "\x1A\x45\xDF\xA3");

  // The tracks were spent: new chunks are refused and a second encode finds nothing.
  EXPECT_EQ(t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}}).error,
            "No active asset capture.");
  // Asking for neither track gets past the command's own checks for a missing one. The answer is
  // about data, not about an inactive capture, so the capture itself is still there until the
  // discard below.
  EXPECT_EQ(t.call("encode_asset_capture", encode_args(0, false)).error,
            "The microphone and camera produced no data.");
  EXPECT_TRUE(t.call("discard_asset_capture").ok);
  EXPECT_TRUE(t.working_files().empty());
}

TEST(EncodeCommands, RecordingCaptureBecomesTheActiveTake) {
  MediaTestApp t;
  t.recording->encoder_program = kRealEncoder;
  t.open_window("orvane-recording");
  EXPECT_TRUE(t.call("begin_recording_take", {}, "orvane-recording").ok);
  const std::string pcm = pcm_tone(44100, 0.5);
  // The track name keeps these samples apart from the take's own bytes; a chunk sent without one
  // goes into the take.
  EXPECT_TRUE(t.call("append_recording_chunk", {{"bytes", b64(pcm)}, {"track", "audio"}},
                     "orvane-recording")
                  .ok);
  auto encoded = t.call("encode_recording_capture", encode_args(44100, false), "orvane-recording");
  ASSERT_TRUE(encoded.ok) << encoded.error;
  EXPECT_EQ(encoded.value["mimeType"], "audio/wav");
  // The take was begun but never given bytes directly, so a RIFF header here shows that the
  // encoder's output has become its content.
  auto head =
      t.call("read_active_recording_chunk", {{"offset", 0}, {"length", 12}}, "orvane-recording");
  EXPECT_EQ(core::base64_decode(head.value.get<std::string>()).value().substr(0, 4), "RIFF");
  auto committed = t.call("commit_recording_take", {{"details", {{"mimeType", "audio/wav"}}}},
                          "orvane-recording");
  ASSERT_TRUE(committed.ok) << committed.error;
  // Equal sizes show that the commit took the encoded file whole.
  EXPECT_EQ(committed.value["size"], encoded.value["size"]);
  // Only the committed take is left: the raw take file and the audio track are gone.
  EXPECT_EQ(t.working_files().size(), 1u);
}

TEST(EncodeCommands, RefusalsBeforeTheEncoderLeaveTheTracks) {
  MediaTestApp t;
  t.recording->encoder_program = writing_encoder(t, 100);
  t.open_window("orvane-recording");
  struct Case {
    const char* command;
    const char* window;
    Json args;
    const char* expected;
  } cases[] = {
      {"encode_asset_capture", "orvane-recording", encode_args(0, false), "Wrong editor window."},
      {"encode_asset_capture", "main", encode_args(0, false), "Asset capture is not active."},
      {"encode_recording_capture", "main", encode_args(0, false), "Wrong recording window."},
      {"encode_recording_capture", "orvane-recording", encode_args(0, false),
       "No active recording."},
  };
  // The window is checked before the state: with nothing active, the wrong window is still what
  // gets reported. The arguments name no track at all, yet the inactive capture is reported first.
  for (const auto& c : cases) EXPECT_EQ(t.call(c.command, c.args, c.window).error, c.expected);

  // A missing camera or microphone track is refused by the command itself, before the encoder.
  t.call("begin_asset_capture");
  // The content of these chunks does not matter, because the script never reads its inputs; a
  // track just has to hold something.
  t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}});
  t.call("begin_recording_take", {}, "orvane-recording");
  t.call("append_recording_chunk", {{"bytes", "AAAA"}, {"track", "audio"}}, "orvane-recording");
  // Both captures hold audio but no video while the camera is asked for. The two commands word
  // this refusal differently, so each text is checked.
  EXPECT_EQ(t.call("encode_asset_capture", encode_args(48000, true)).error,
            "The camera did not provide video frames.");
  EXPECT_EQ(t.call("encode_recording_capture", encode_args(48000, true), "orvane-recording").error,
            "The camera did not provide any frames.");
  // A new capture is needed to get the opposite case, video without audio.
  t.call("discard_asset_capture");
  t.call("begin_asset_capture");
  t.call("append_asset_capture_chunk", {{"track", "video"}, {"bytes", "AAAA"}});
  // The rate of 48000 is what asks for a microphone; the same capture passes below with a rate of
  // 0.
  EXPECT_EQ(t.call("encode_asset_capture", encode_args(48000, false)).error,
            "The microphone did not provide audio samples.");
  // The marker is checked before the two good calls below, since those do run the script.
  EXPECT_FALSE(fs::exists(t.data / "ran"));
  // The tracks are still there: the same capture encodes once the request is right.
  EXPECT_TRUE(t.call("encode_asset_capture", encode_args(0, true)).ok);
  // This uses the audio appended before the refused call above, so that refusal did not consume
  // it.
  EXPECT_TRUE(t.call("encode_recording_capture", encode_args(48000, false), "orvane-recording").ok);
}

TEST(EncodeCommands, EncoderFailureDeletesTracksAndKeepsTheTake) {
  MediaTestApp t;
  t.recording->encoder_program = write_script(t.bin / "fails", "echo 'no codec' >&2; exit 1");
  t.open_window("orvane-recording");
  t.call("begin_recording_take", {}, "orvane-recording");
  // With no track named, these bytes go into the take itself, which must outlive the failed
  // encode.
  t.call("append_recording_chunk", {{"bytes", b64("take bytes here")}}, "orvane-recording");
  t.call("append_recording_chunk", {{"bytes", "AAAA"}, {"track", "video"}}, "orvane-recording");
  t.call("begin_asset_capture");
  t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}});
  // The three files are the take, its video track and the asset's audio track.
  ASSERT_EQ(t.working_files().size(), 3u);

  // The script fails after starting; the case where it cannot start at all comes further down.
  EXPECT_EQ(t.call("encode_recording_capture", encode_args(0, true), "orvane-recording").error,
            "The recording encoder failed: no codec");
  EXPECT_EQ(t.call("encode_asset_capture", encode_args(48000, false)).error,
            "The recording encoder failed: no codec");
  EXPECT_EQ(t.working_files().size(), 1u);  // only the take itself
  auto take =
      t.call("read_active_recording_chunk", {{"offset", 0}, {"length", 100}}, "orvane-recording");
  // A failed encode leaves the take's earlier content as it was, so the bytes can still be read
  // back.
  EXPECT_EQ(take.value, b64("take bytes here"));

  t.recording->encoder_program = t.bin / "absent";
  // The failed run deleted the audio, so a new chunk is needed to get as far as starting the
  // program. The capture still takes it, whereas after a successful encode chunks are refused.
  t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}});
  EXPECT_EQ(t.call("encode_asset_capture", encode_args(48000, false)).error,
            "The Linux recording encoder could not start: No such file or directory");
  // Failing to start cleans up the track just as failing while running does.
  EXPECT_EQ(t.working_files().size(), 1u);
}

// The capture or take changes while the encoder runs: the output must not land in the new one.
TEST(EncodeCommands, CaptureChangedWhileEncoding) {
  // `meanwhile` runs while the encoder is held up. The rows that begin again matter most: a
  // capture or take is active when the encoder ends, so finding one present is not enough, and it
  // must be the one the run started with.
  struct Case {
    const char* name;
    const char* command;
    const char* window;
    std::function<void(MediaTestApp&)> meanwhile;
    const char* expected;
  } cases[] = {
      {"asset discarded", "encode_asset_capture", "main",
       [](MediaTestApp& t) { t.call("discard_asset_capture"); }, "Asset capture was cancelled."},
      {"asset discarded and begun again", "encode_asset_capture", "main",
       [](MediaTestApp& t) {
         t.call("discard_asset_capture");
         t.call("begin_asset_capture");
         t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", b64("new")}});
       },
       "Asset capture was cancelled."},
      {"asset begun again", "encode_asset_capture", "main",
       [](MediaTestApp& t) { t.call("begin_asset_capture"); }, "Asset capture was cancelled."},
      {"new take", "encode_recording_capture", "orvane-recording",
       [](MediaTestApp& t) {
         t.call("begin_recording_take", {}, "orvane-recording");
         t.call("append_recording_chunk", {{"bytes", b64("new take")}}, "orvane-recording");
       },
       "The active recording changed while encoding."},
  };
  for (const auto& c : cases) {
    MediaTestApp t;
    // Two files keep the test and the script in step: the script creates `started` and then waits
    // for `go` before it writes its output. The change therefore falls inside the run without
    // relying on timing.
    const fs::path started = t.data / "started", go = t.data / "go";
    t.recording->encoder_program = write_script(
        t.bin / "slow", "touch '" + started.string() + "'\nwhile [ ! -e '" + go.string() +
                            "' ]; do sleep 0.01; done\nfor a; do out=$a; done\n"
                            "head -c 100 /dev/zero > \"$out\"");
    t.open_window("orvane-recording");
    // Every row sets up both an asset capture and a take, so the same preparation serves whichever
    // command it names.
    t.call("begin_asset_capture");
    t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}});
    t.call("begin_recording_take", {}, "orvane-recording");
    t.call("append_recording_chunk", {{"bytes", "AAAA"}, {"track", "audio"}}, "orvane-recording");

    // The command has to run on another thread, because this one must go on to make the change and
    // release the script.
    t.app.threaded_tasks = true;
    auto answer = t.start(c.command, encode_args(48000, false), c.window);
    const bool running = wait_for_file(started);
    // A failed assertion leaves the test at once, so `go` is written first; a script that started
    // late would otherwise wait for it forever.
    if (!running) write_file(go, "");  // never leave the task waiting
    ASSERT_TRUE(running) << c.name;
    // The encoder has started and cannot finish yet, so the change is complete before any output
    // exists.
    c.meanwhile(t);
    write_file(go, "");
    auto result = answer.get();
    // Tasks are joined before threading is switched off, so none is still running when the state
    // is read below.
    t.app.join_tasks();
    t.app.threaded_tasks = false;
    EXPECT_EQ(answer_text(result), c.expected) << c.name;

    // Nothing of the old run is visible in what is current now.
    EXPECT_EQ(t.call("read_asset_capture_chunk", {{"offset", 0}, {"length", 10}}).error,
              "The encoded asset is unavailable.")
        << c.name;
    // The take must hold just the bytes appended during the run, not the 100 zero bytes the script
    // wrote.
    if (std::string(c.command) == "encode_recording_capture") {
      auto take = t.call("read_active_recording_chunk", {{"offset", 0}, {"length", 100}},
                         "orvane-recording");
      EXPECT_EQ(take.value, b64("new take"));
    }
  }
}

}  // namespace
}  // namespace veska::testing
