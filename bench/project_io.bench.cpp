// Project file I/O figures: opening (launch_project) and saving (write_project) a 200 MiB project
// next to `cp` of the same file, and entry inflation next to raw zlib. Prints figures only.
//
// Each open, save and copy runs in a child process of its own, so that its peak memory (maximum
// resident set) is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "../tests/native/support/fake_app.h"
#include "../tests/native/support/zip_builder.h"
#include "commands/editor_state.h"
#include "commands/package_entry.h"
#include "commands/project_files.h"
#include "core/base64.h"
#include "core/temp.h"

namespace fs = std::filesystem;
using namespace veska;
using Clock = std::chrono::steady_clock;

namespace {

// The speed is worked out from seconds by print, and ok decides whether the line is marked as
// failed.
struct Figure {
  double seconds = 0;
  long peak_kib = 0;
  bool ok = false;
};

// Called in a child after in_child has reset the mark, this gives the peak since that reset in
// KiB, or -1 when the line is not found.
long high_water_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Runs setup and then fn in a child process. Only fn is timed; the peak resident set is counted
// from the end of setup (so it includes what setup holds, such as the input of a save).
Figure in_child(const std::function<void()>& setup, const std::function<bool()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Setup runs on the child's side of the fork, so the large buffers it fills vanish with the
    // child and do not add to the peak of later measurements.
    setup();
    // The temporary stream is flushed and closed at the end of this statement, so the reset is
    // handed to the kernel before the clock starts.
    std::ofstream("/proc/self/clear_refs") << "5";  // reset the peak to the current set
    auto start = Clock::now();
    bool ok = fn();
    double figures[2] = {std::chrono::duration<double>(Clock::now() - start).count(),
                         static_cast<double>(high_water_kib())};
    // The figures go through the pipe and the success of fn through the exit code. A failed write
    // exits with 3, which the parent also counts as a failure.
    if (write(fds[1], figures, sizeof figures) < 0) _exit(3);
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  // These values remain if the child dies before it reports; the line then shows -1 s and the
  // failure mark.
  double figures[2] = {-1, -1};
  if (read(fds[0], figures, sizeof figures) != sizeof figures) figures[0] = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {figures[0], static_cast<long>(figures[1]), WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// An external program, timed from fork to exit; its peak is that of the new program image.
Figure run_program(const std::vector<std::string>& argv) {
  // The clock starts before the fork, so the cost of starting the program is included, unlike in
  // in_child.
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    // execv wants non-const pointers but does not change the strings. They point into argv, which
    // stays alive until the exec.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. It does not search PATH, so callers give the full path of the
    // program.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child together with the descendants it waited for, where
  // getrusage would mix in earlier children.
  wait4(pid, &status, 0, &usage);
  return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss,
          WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The empty braces are the end-of-stream iterator. A file that cannot be opened gives an empty
// string, not an error.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void print(const char* what, const Figure& f, double mib) {
  std::printf("%-44s %8.3f s  %8.1f MiB/s  peak RSS %7.1f MiB%s\n", what, f.seconds,
              mib / f.seconds, static_cast<double>(f.peak_kib) / 1024.0, f.ok ? "" : "  (FAILED)");
}

// Fills eight bytes per draw, so up to seven bytes at the end stay zero when n is not a multiple
// of 8. The fixed seed makes the same data in each run.
std::string random_bytes(std::size_t n) {
  std::string out(n, '\0');
  std::mt19937_64 rng(42);
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::uint64_t v = rng();
    std::memcpy(out.data() + i, &v, 8);
  }
  return out;
}

// Text-like data that compresses about 3:1, like slide JSON.
std::string texty_bytes(std::size_t n) {
  static const char* words[] = {"slide",     "\"text\"", "shape", "{\"x\":",      "120,",
                                "\"fill\":", "#3366ff",  "chart", "\"series\":[", "0.75,",
                                "title",     "}",        "\n"};
  std::mt19937 rng(7);
  std::string out;
  // The longest word has 10 characters and a space follows it, so the loop passes n by at most 10
  // bytes. The 16 spare bytes avoid a reallocation, and resize cuts the excess.
  out.reserve(n + 16);
  while (out.size() < n) {
    // 13 is the number of entries in words and must change with it.
    out += words[rng() % 13];
    out.push_back(' ');
  }
  out.resize(n);
  return out;
}

}  // namespace

int main() {
  auto dir = core::TempDir::create("veska-bench-");
  if (!dir) {
    std::fprintf(stderr, "%s\n", dir.error().c_str());
    return 1;
  }
  const fs::path project = dir->path() / "Big.vorxe";
  const std::size_t media = 200u << 20;
  {
    // The block frees the package before the first fork. A child starts with the memory of its
    // parent, so 200 MiB still held here would count in the peaks below.
    std::string package =
        testing::minimal_package({{"recording/presentation.webm", random_bytes(media)}});
    std::ofstream(project, std::ios::binary)
        .write(package.data(), static_cast<std::streamsize>(package.size()));
  }
  const double mib = static_cast<double>(fs::file_size(project)) / (1 << 20);
  std::printf("project file: %.1f MiB (one stored 200 MiB entry); Base64 of it: %.1f MiB\n\n", mib,
              mib * 4 / 3);

  auto table = commands::build_command_table();
  // Children each build an app of their own, so a launch path or a save token set in one
  // measurement is not seen by the next.
  auto make_app = [] {
    auto app = std::make_unique<testing::FakeApp>();
    app->manage(std::make_shared<commands::EditorState>());
    return app;
  };
  auto nothing = [] {};

  print("cp", run_program({"/bin/cp", project.string(), (dir->path() / "copy.vorxe").string()}),
        mib);
  // The paths are passed as $0 and $1 instead of being pasted into the script, so spaces or quotes
  // in them need no escaping. Going to a second name keeps this a new file, as in the plain copy.
  print("cp, then sync of the copy",
        run_program({"/bin/sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", project.string(),
                     (dir->path() / "copy2.vorxe").string()}),
        mib);

  print("launch_project (read, validate, hash, Base64)",
        in_child(nothing,
                 [&] {
                   // launch_project gets no arguments; the path is placed in the editor state
                   // first. Making the app falls inside the timed part here, whereas save does it
                   // in setup.
                   auto app = make_app();
                   *app->state<commands::EditorState>().launch_path.lock().value() = project;
                   auto answer = testing::call_command(table, *app, "main", "launch_project");
                   // An answer that is not an object counts as failed, so an open that found
                   // nothing cannot pass for a fast one.
                   return answer.ok && answer.value.is_object();
                 }),
        mib);

  // The page sends the whole package as Base64 text inside the JSON arguments; those are built
  // before the clock starts and count in the peak.
  auto save = [&](const fs::path& destination) {
    // Setup fills these two and the timed step uses them, so they live outside both lambdas. Both
    // steps run in the same child; the parent's copies stay empty.
    std::unique_ptr<testing::FakeApp> app;
    shell::Json args;
    return in_child(
        [&] {
          app = make_app();
          auto& state = app->state<commands::EditorState>();
          std::optional<core::Sha256Digest> hash;
          // An existing destination gets a token with the digest of its present content, a new one
          // a token without. This is what separates the two calls below.
          if (fs::exists(destination)) hash = core::sha256_file(destination).value();
          auto token = commands::grant_token(state, destination, hash).value();
          args = {{"token", token}, {"bytesBase64", core::base64_encode(read_whole(project))}};
        },
        [&] {
          auto answer =
              testing::call_command(table, *app, "main", "write_project", std::move(args));
          if (!answer.ok) std::fprintf(stderr, "write_project: %s\n", answer.error.c_str());
          return answer.ok;
        });
  };
  print("write_project, new file", save(dir->path() / "saved.vorxe"), mib);
  // The project is replaced with its own bytes, so the steps below still measure the same content.
  print("write_project, replace (check + .bak)", save(project), mib);

  std::printf("\nsteps of an open and a save:\n");
  // Filled by setup inside a child and still empty in the parent, so one step's input does not
  // weigh on the next step's peak.
  std::string bytes, text;
  print("  read_project_file",
        in_child(nothing, [&] { return commands::read_project_file(project).ok(); }), mib);
  print("  validate_package",
        in_child([&] { bytes = read_whole(project); },
                 [&] { return commands::validate_package(bytes).ok(); }),
        mib);
  // 0xff + 1 is 256, a value no digest byte can have, so this step reports success once the hash
  // has been computed.
  print("  sha256",
        in_child([&] { bytes = read_whole(project); },
                 [&] { return core::sha256(bytes)[0] != 0xff + 1; }),
        mib);
  print("  base64_encode",
        in_child([&] { bytes = read_whole(project); },
                 [&] { return !core::base64_encode(bytes).empty(); }),
        mib);
  print("  base64_decode",
        in_child([&] { text = core::base64_encode(read_whole(project)); },
                 [&] { return core::base64_decode(text).ok(); }),
        mib);
  std::printf("\n");

  // Entry inflation: the command's whole path (Base64 in, inflate, Base64 out) against raw zlib.
  const std::size_t plain_size = 64u << 20;
  std::string deflated, deflated_b64;
  // Runs as setup in three separate children, so the deflating is repeated but never timed. The
  // plain text is a temporary and is already freed when the peak is reset.
  auto make_entry = [&] {
    deflated = testing::deflate_raw(texty_bytes(plain_size));
    deflated_b64 = core::base64_encode(deflated);
  };
  const double plain_mib = static_cast<double>(plain_size) / (1 << 20);
  std::printf("entry: %.0f MiB of text-like data, DEFLATE level 6\n", plain_mib);
  print("raw zlib inflate",
        in_child(make_entry,
                 [&] {
                   // Allocating and zeroing the output is part of the timed work.
                   std::string out(plain_size, '\0');
                   z_stream s{};
                   // Negative window bits select raw DEFLATE without a zlib header. The output
                   // buffer has exactly the plain size, so a single call with Z_FINISH can reach
                   // the end of the stream.
                   inflateInit2(&s, -MAX_WBITS);
                   s.next_in = reinterpret_cast<Bytef*>(deflated.data());
                   s.avail_in = static_cast<uInt>(deflated.size());
                   s.next_out = reinterpret_cast<Bytef*>(out.data());
                   s.avail_out = static_cast<uInt>(plain_size);
                   int status = inflate(&s, Z_FINISH);
                   inflateEnd(&s);
                   return status == Z_STREAM_END && s.total_out == plain_size;
                 }),
        plain_mib);
  print("inflate_raw (capped at size + 1)",
        in_child(make_entry,
                 [&] {
                   // The cap leaves room for one byte beyond the expected 67,108,864, and the size
                   // check then demands the exact length.
                   auto out = commands::inflate_raw(deflated, plain_size + 1);
                   return out.ok() && out->size() == plain_size;
                 }),
        plain_mib);
  print("decompress_package_entry (Base64 both ways)",
        in_child(make_entry,
                 [&] { return commands::decompress_package_entry(deflated_b64, plain_size).ok(); }),
        plain_mib);
  return 0;
}
