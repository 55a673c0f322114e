/*
 * Builds an encoder command line from the tracks present, runs the program as a child process and
 * accepts its output only after checking it. run_recording_encoder drives the whole path: it
 * validates the input, creates the output file, passes the arguments to run_program, and turns
 * either a failed run or an output of implausible size into an error text. run_program knows
 * nothing about media; it reports how the child ended and the start of its standard error.
 * Descriptors and spawn settings are held by small scope guards, so early returns release them
 * too.
 */
#include "recording/encoder.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace veska::recording {

using core::fail;

namespace {

// Inclusive limits, in hertz for the sample rates and frames per second for the frame rates;
// run_recording_encoder applies them before anything is started.
constexpr std::uint32_t kMinSampleRate = 8000;
constexpr std::uint32_t kMaxSampleRate = 192000;
constexpr std::uint32_t kMinFrameRate = 1;
constexpr std::uint32_t kMaxFrameRate = 30;

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  // Not copyable, because two owners would close the same number twice, and by then it could
  // belong to another open file.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

// The remainder is padded with zeros on the left, because 1005 ms must become "1.005" and not
// "1.5". A duration of 40 ms is raised to 100 and gives "0.100".
std::string encoder_duration(std::uint64_t duration_ms) {
  std::uint64_t ms = std::max<std::uint64_t>(duration_ms, 100);
  std::string fraction = std::to_string(ms % 1000);
  return std::to_string(ms / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

// The order of the groups matters: options placed before an "-i" describe that input, and those
// after the last input describe the output. The "-y" is needed because the output file already
// exists when the encoder starts.
std::vector<std::string> encoder_arguments(const EncoderInput& input,
                                           const std::filesystem::path& output) {
  const std::string frame_rate = std::to_string(input.frame_rate);
  const std::string sample_rate = std::to_string(input.sample_rate);
  std::vector<std::string> args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  auto add = [&args](std::initializer_list<std::string> group) {
    args.insert(args.end(), group.begin(), group.end());
  };
  if (input.video)
    add({"-f", "image2pipe", "-framerate", frame_rate, "-vcodec", "mjpeg", "-i",
         input.video->string()});
  if (input.audio)
    add({"-f", "s16le", "-ar", sample_rate, "-ac", "1", "-i", input.audio->string()});
  if (input.video)
    add({"-vf", "format=yuv420p", "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "5"});
  // apad extends the sound with endless silence, so short audio cannot end before the picture. The
  // "-t" added next is what makes such an output finite.
  if (input.video && input.audio) add({"-af", "apad", "-c:a", "libopus", "-b:a", "48k"});
  if (input.video) add({"-t", encoder_duration(input.duration_ms), "-f", "webm"});
  // Without video the samples are resampled to 32000 Hz and written as WAV; the requested duration
  // is not applied.
  if (!input.video) add({"-ar", "32000", "-c:a", "pcm_s16le", "-f", "wav"});
  args.push_back(output.string());
  return args;
}

std::string encoder_failure_detail(std::string_view standard_error) {
  if (standard_error.empty()) return "unknown error";
  std::string_view line = standard_error;
  if (auto end = line.find('\n'); end != std::string_view::npos) {
    line = line.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  // The length is passed explicitly because the view is not null-terminated at the line's end. The
  // result is a new allocation that must be released with g_free.
  gchar* valid = g_utf8_make_valid(line.data(), static_cast<gssize>(line.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

core::Result<ProcessOutcome> run_program(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps these descriptors out of programs that other threads may start meanwhile.
  // The duplicates made for the child below do not carry the flag.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  Fd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  Fd err_read(err_pipe[0]), err_write(err_pipe[1]);

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, out_write.fd, 1);
  posix_spawn_file_actions_adddup2(&setup.actions, err_write.fd, 2);
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  // The child starts with no blocked signals and the default action for SIGPIPE, whatever the
  // calling thread had.
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &pipe_signal);
  // The mask and the default-signal set take effect only when their flags are given.
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv_text;
  argv_text.reserve(arguments.size() + 1);
  argv_text.push_back(program.string());
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only after argv_text is complete, since growing the vector could move the
  // strings and leave them dangling.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, argv_text[0].c_str(), &setup.actions, &setup.attributes, argv.data(),
                         environ);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (rc != 0) return fail(std::strerror(rc));
  // The parent must give up its copies of the write ends. Otherwise the reads below would never
  // see end of file and the loop would not finish.
  out_write.reset();
  err_write.reset();

  // Drain both streams together, so that a child filling one pipe never waits on us.
  ProcessOutcome outcome;
  bool keep_error = true;  // until the first line break has arrived
  char buffer[65536];
  pollfd fds[2] = {{out_read.fd, POLLIN, 0}, {err_read.fd, POLLIN, 0}};
  int open_streams = 2;
  while (open_streams > 0) {
    int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (auto& p : fds) {
      // Tests for any event and not just POLLIN, because a closed pipe may report only a hang-up;
      // the read then returns 0 and ends the stream.
      if (p.fd < 0 || p.revents == 0) continue;
      ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        // poll ignores negative descriptors, so a finished stream drops out while the other is
        // still drained.
        p.fd = -1;
        --open_streams;
        continue;
      }
      if (p.fd == err_read.fd && keep_error) {
        std::string_view chunk(buffer, static_cast<std::size_t>(n));
        auto newline = chunk.find('\n');
        // Chunks "bad in" and "put\nmore" are kept as "bad input\n". Later error output is still
        // read, but thrown away.
        if (newline != std::string_view::npos) {
          chunk = chunk.substr(0, newline + 1);
          keep_error = false;
        }
        outcome.standard_error.append(chunk);
      }
    }
  }

  int status = 0;
  pid_t waited;
  // There is no return between the spawn and this wait, so a started child is not left behind as a
  // zombie.
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited == pid && WIFEXITED(status)) {
    outcome.exit_status = WEXITSTATUS(status);
    outcome.exited_ok = outcome.exit_status == 0;
  }
  return outcome;
}

core::Result<EncodedFile> run_recording_encoder(const EncoderInput& input,
                                                const std::filesystem::path& program) {
  // A sample rate of 0 means that no microphone track is expected; any other value without a track
  // is refused. A track with rate 0 fails the range check below.
  if (!input.audio && input.sample_rate != 0)
    return fail("The microphone did not provide audio samples.");
  if (input.audio && (input.sample_rate < kMinSampleRate || input.sample_rate > kMaxSampleRate))
    return fail("Unsupported microphone sample rate.");
  if (!input.audio && !input.video) return fail("The microphone and camera produced no data.");
  // Checked for audio-only input as well, so the caller must supply a valid frame rate even
  // without a camera.
  if (input.frame_rate < kMinFrameRate || input.frame_rate > kMaxFrameRate)
    return fail("Unsupported camera frame rate.");

  // Deleted with this object on every refusal below.
  VESKA_TRY(core::TempFile output, core::TempFile::create("veska-encoded-"));
  auto started = run_program(program, encoder_arguments(input, output.path()));
  if (!started.ok()) return fail("The Linux recording encoder could not start: " + started.error());
  if (!started->exited_ok)
    return fail("The recording encoder failed: " + encoder_failure_detail(started->standard_error));

  // Opened only now: the encoder may have replaced the file it was given.
  VESKA_TRY(MediaFile file, MediaFile::open(std::move(output)));
  VESKA_TRY(std::uint64_t size, file.size());
  // Both bounds are inclusive. An encoder can exit with status 0 and still leave a nearly empty
  // file, which this catches.
  if (size < kMinEncodedBytes || size > kMaxEncodedBytes)
    return fail("The encoded recording has an invalid size.");
  // The type follows the same test that encoder_arguments uses to choose the container, and the
  // two must change together.
  return EncodedFile{std::move(file), input.video ? "video/webm" : "audio/wav", size};
}

}  // namespace veska::recording
