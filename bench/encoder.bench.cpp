// Capture encoder and take upload figures. Prints figures only.
//
// 1. Encoding 60 s of camera (320 x 180 JPEG at 10 fps) and microphone (48 kHz mono s16le)
//    capture with /usr/bin/ffmpeg, and the microphone alone: wall time, output size, the
//    encoder's peak resident set and the host's.
// 2. Appending 256 MiB to a take in 2 MiB chunks through append_recording_chunk (Base64 decode
//    and write), then reading the committed take back whole through read_recording_take.
//
// Each encode runs in a child process of its own, so the encoder's peak (RUSAGE_CHILDREN) is its
// own and not that of the ffmpeg run that made the test frames.
#include "recording/encoder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "../tests/native/support/fake_app.h"
#include "commands/command.h"
#include "commands/editor_state.h"
#include "core/base64.h"
#include "core/temp.h"
#include "recording/recording_state.h"

namespace fs = std::filesystem;
using namespace veska;
using Clock = std::chrono::steady_clock;
using shell::Json;

namespace {

// The generated frames, the tone, the duration in milliseconds given with the camera runs and the
// real-time factor come from this one length, so changing it keeps them in step.
constexpr int kSeconds = 60;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident set of the calling process in KiB. std::stol skips the blanks after the
// six-character label and stops at the unit; -1 means the line was not found.
long high_water_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One channel, two bytes a sample: 48000 Hz for 60 s gives 5,760,000 bytes. The rate is widened
// before it is multiplied, so the size is not computed in 32 bits.
std::string pcm_tone(std::uint32_t rate, int seconds) {
  std::string out(static_cast<std::size_t>(rate) * seconds * 2, '\0');
  for (std::size_t i = 0; i < out.size() / 2; ++i) {
    auto v =
        static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 330 * static_cast<double>(i) / rate));
    // Low byte first, whatever the byte order of the host, because the encoder input is s16le.
    out[2 * i] = static_cast<char>(v & 0xff);
    out[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
  }
  return out;
}

// A default-built figure has ok false, so a pipe that could not be made or a short read prints as
// "failed" instead of as zeros.
struct EncodeFigure {
  double seconds = 0;
  double size = 0;
  double encoder_peak_kib = 0;
  double host_peak_kib = 0;
  bool ok = false;
};

// Runs one encode in a child process and reports its figures through a pipe.
EncodeFigure encode_in_child(const recording::EncoderInput& input) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto start = Clock::now();
    auto result = recording::run_recording_encoder(input, recording::kEncoderProgram);
    // The parent reads these five slots by position. A braced list is evaluated left to right, so
    // the elapsed time is taken before /proc is read; slot 2 stays 0 until getrusage fills it
    // below.
    double figures[5] = {since(start), result.ok() ? static_cast<double>(result->size) : 0, 0,
                         static_cast<double>(high_water_kib()), result.ok() ? 1.0 : 0.0};
    rusage children{};
    // RUSAGE_CHILDREN counts children that have ended and been waited for, and ru_maxrss is the
    // largest of them in KiB, not their sum. It therefore has to be read after the encoder run
    // returns.
    getrusage(RUSAGE_CHILDREN, &children);
    figures[2] = static_cast<double>(children.ru_maxrss);
    if (!result.ok()) std::fprintf(stderr, "encode failed: %s\n", result.error().c_str());
    if (write(fds[1], figures, sizeof figures) < 0) _exit(2);
    // _exit skips the flush of stdio buffers copied from the parent at the fork; with exit, text
    // still buffered there could be printed twice.
    _exit(0);
  }
  // The parent must drop its own write end before reading: otherwise a child that died without
  // writing would leave read waiting for ever instead of seeing end of file.
  close(fds[1]);
  double figures[5] = {};
  ssize_t n = read(fds[0], figures, sizeof figures);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  if (n != static_cast<ssize_t>(sizeof figures)) return {};
  return {figures[0], figures[1], figures[2], figures[3], figures[4] == 1.0};
}

void print_encode(const char* name, const EncodeFigure& f, double input_bytes) {
  if (!f.ok) {
    std::printf("%-28s failed\n", name);
    return;
  }
  // A 60 s capture encoded in 3 s shows as 20.0x real time. Sizes arrive in bytes and peaks in
  // KiB, hence the two different divisors.
  std::printf(
      "%-28s %7.2f s  %5.1fx real time  in %6.1f MiB  out %6.2f MiB  encoder peak %6.1f MiB  host "
      "peak %5.1f MiB\n",
      name, f.seconds, kSeconds / f.seconds, input_bytes / 1048576, f.size / 1048576,
      f.encoder_peak_kib / 1024, f.host_peak_kib / 1024);
}

void bench_encoder(const fs::path& dir) {
  const fs::path video = dir / "video.mjpeg", audio = dir / "audio.pcm";
  auto made =
      recording::run_program(recording::kEncoderProgram,
                             {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                              "-i", "testsrc=size=320x180:rate=10", "-t", std::to_string(kSeconds),
                              "-f", "image2pipe", "-c:v", "mjpeg", "-q:v", "5", video.string()});
  // Both a run that could not be carried out and a run that ended badly stop here, since the
  // camera cases and file_size below need the frames. The upload bench needs none of this and
  // still runs.
  if (!made.ok() || !made->exited_ok) {
    std::printf("could not make the test frames\n");
    return;
  }
  write_bytes(audio, pcm_tone(48000, kSeconds));
  const double video_bytes = static_cast<double>(fs::file_size(video));
  const double audio_bytes = static_cast<double>(fs::file_size(audio));

  std::printf("Encoder, %d s of capture:\n", kSeconds);
  // The last three values are the sample rate, the frame rate and the duration in ms (60000). The
  // case without a microphone passes rate 0, and the one without a camera passes duration 0.
  print_encode("camera + microphone (webm)",
               encode_in_child({audio, video, 48000, 10, kSeconds * 1000}),
               video_bytes + audio_bytes);
  print_encode("camera only (webm)", encode_in_child({std::nullopt, video, 0, 10, kSeconds * 1000}),
               video_bytes);
  print_encode("microphone only (wav)", encode_in_child({audio, std::nullopt, 48000, 10, 0}),
               audio_bytes);
}

// Drives the real command table in this process against a fake app. The editor and recording
// states are put under management before the first command is called.
void bench_take_upload() {
  testing::FakeApp app;
  app.manage(std::make_shared<commands::EditorState>());
  auto state = std::make_shared<recording::RecordingState>();
  app.manage(state);
  auto table = commands::build_command_table();
  auto call = [&](const std::string& window, const std::string& name, Json args) {
    return testing::call_command(table, app, window, name, std::move(args));
  };

  constexpr std::size_t kChunk = 2097152;
  constexpr std::size_t kChunks = 128;  // 256 MiB
  std::string chunk(kChunk, '\0');
  // The fixed seed gives the same chunk in each run. It is encoded once, before the clock starts,
  // so Base64 encoding is not part of the append figure.
  std::mt19937_64 random(7);
  for (auto& c : chunk) c = static_cast<char>(random());
  const std::string text = core::base64_encode(chunk);

  call("orvane-recording", "begin_recording_take", Json::object());
  auto start = Clock::now();
  for (std::size_t i = 0; i < kChunks; ++i) {
    // Building the arguments copies the text, 2,796,204 characters for 2,097,152 bytes, so the
    // append time includes that copy.
    auto answer = call("orvane-recording", "append_recording_chunk", Json{{"bytes", text}});
    if (!answer.ok) {
      std::printf("append failed: %s\n", answer.error.c_str());
      return;
    }
  }
  double append_seconds = since(start);
  const double mib = static_cast<double>(kChunk * kChunks) / 1048576;
  std::printf("\nTake upload, %.0f MiB in %zu chunks of 2 MiB:\n", mib, kChunks);
  std::printf("%-28s %7.2f s  %7.1f MiB/s\n", "append_recording_chunk", append_seconds,
              mib / append_seconds);

  // The commit closes the sequence of begin and appends and yields the id to read back. The clock
  // restarts after it, so neither figure includes the commit.
  auto committed = call("orvane-recording", "commit_recording_take", Json{{"details", nullptr}});
  start = Clock::now();
  auto read = call("main", "read_recording_take", Json{{"id", committed.value["id"]}});
  double read_seconds = since(start);
  if (!read.ok) {
    std::printf("read failed: %s\n", read.error.c_str());
    return;
  }
  // The rate counts decoded bytes while the last column counts the text: 256 MiB of take is about
  // 341 MiB of Base64. get_ref looks at the string without copying it.
  std::printf("%-28s %7.2f s  %7.1f MiB/s  (%.0f MiB of Base64)\n", "read_recording_take",
              read_seconds, mib / read_seconds,
              static_cast<double>(read.value.get_ref<const std::string&>().size()) / 1048576);
  // This is the peak over the whole life of this process, so it also covers the earlier encoder
  // bench, though not its child processes.
  std::printf("%-28s %7.1f MiB\n", "host peak resident set", high_water_kib() / 1024.0);
}

}  // namespace

// A missing temporary folder gives exit code 1; a failed measurement is printed and the exit code
// stays 0.
int main() {
  auto dir = core::TempDir::create("veska-bench-");
  if (!dir.ok()) {
    std::printf("no temporary folder: %s\n", dir.error().c_str());
    return 1;
  }
  bench_encoder(dir->path());
  bench_take_upload();
  return 0;
}
