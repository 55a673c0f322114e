// Shared pieces of the preview, print, recording, encoder and clipboard tests: a fake shell with
// both managed states, a private temporary folder (so leftover working files can be counted),
// stand-in encoder programs, and small generated media (a JPEG made by ffmpeg, PCM tones).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/command.h"
#include "commands/editor_state.h"
#include "core/base64.h"
#include "recording/encoder.h"
#include "recording/recording_state.h"
#include "support/fake_app.h"
#include "support/file_helpers.h"

namespace veska::testing {

inline constexpr const char* kRealEncoder = "/usr/bin/ffmpeg";

// An executable shell script (the stand-in encoder of a test).
inline fs::path write_script(const fs::path& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  return path;
}

// Waits (up to 20 s) until the file exists.
inline bool wait_for_file(const fs::path& path) {
  for (int i = 0; i < 2000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Mono s16le samples of a 440 Hz tone.
inline std::string pcm_tone(std::uint32_t sample_rate, double seconds) {
  std::size_t count = static_cast<std::size_t>(sample_rate * seconds);
  std::string out(count * 2, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    auto v = static_cast<std::int16_t>(
        8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / sample_rate));
    out[2 * i] = static_cast<char>(v & 0xff);
    out[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
  }
  return out;
}

// One 320 x 180 JPEG made by ffmpeg itself.
inline std::string make_jpeg(const fs::path& folder, const std::string& colour = "blue") {
  const fs::path out = folder / ("frame-" + colour + ".jpg");
  auto run = recording::run_program(
      kRealEncoder, {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "color=c=" + colour + ":s=320x180", "-frames:v", "1", "-f", "image2", "-c:v",
                     "mjpeg", out.string()});
  if (!run.ok() || !run->exited_ok) throw std::runtime_error("ffmpeg could not make a JPEG");
  return read_file(out);
}

inline std::string b64(std::string_view bytes) {
  return core::base64_encode(bytes);
}

// The fake shell with both managed states. Working files go to a private temporary folder
// (TMPDIR) for the test's lifetime, so the test can see what is left behind.
struct MediaTestApp {
  core::TempDir root = make_temp_dir();
  fs::path tmp = root.path() / "tmp";
  fs::path bin = root.path() / "bin";
  fs::path data = root.path() / "data";
  std::string saved_tmpdir;
  bool had_tmpdir = false;
  FakeApp app;
  std::shared_ptr<commands::EditorState> editor = std::make_shared<commands::EditorState>();
  std::shared_ptr<recording::RecordingState> recording =
      std::make_shared<recording::RecordingState>();
  commands::CommandTable table = commands::build_command_table();

  MediaTestApp() {
    fs::create_directories(tmp);
    fs::create_directories(bin);
    fs::create_directories(data);
    if (const char* old = std::getenv("TMPDIR")) {
      had_tmpdir = true;
      saved_tmpdir = old;
    }
    ::setenv("TMPDIR", tmp.c_str(), 1);
    app.manage(editor);
    app.manage(recording);
  }
  ~MediaTestApp() {
    app.join_tasks();
    if (had_tmpdir)
      ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // Runs a command from the window with this label (created when missing) and waits for its
  // answer. With threaded tasks it waits for that answer only, never for other running tasks.
  commands::Answer call(const std::string& name, Json args = Json::object(),
                        const std::string& window = "main") {
    if (app.threaded_tasks) return start(name, std::move(args), window).get();
    return call_command(table, app, window, name, std::move(args));
  }

  // A window of the fake shell, as if some command had opened it.
  void open_window(const std::string& label) {
    (void)app.create_window(shell::WindowConfig{.label = label});
  }

  // Starts a command without waiting for it (for async commands with threaded tasks).
  std::future<commands::Answer> start(const std::string& name, Json args,
                                      const std::string& window) {
    auto w = app.window(window);
    if (!w) w = app.create_window(shell::WindowConfig{.label = window}).value();
    auto promise = std::make_shared<std::promise<commands::Answer>>();
    auto future = promise->get_future();
    commands::invoke_handler(table, app, w, name, std::move(args),
                             [promise](commands::Answer a) { promise->set_value(std::move(a)); });
    return future;
  }

  // Files now in the private temporary folder.
  std::vector<std::string> working_files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp)) out.push_back(e.path().filename());
    return out;
  }
};

// The text of an answer: its error, or its JSON value dumped.
inline std::string answer_text(const commands::Answer& a) {
  return a.ok ? a.value.dump() : a.error;
}

}  // namespace veska::testing
