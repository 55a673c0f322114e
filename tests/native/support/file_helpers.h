// Real files in temporary folders for the file-command tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/editor_state.h"
#include "core/temp.h"
#include "evidence/credential_store.h"
#include "evidence/key_access.h"
#include "support/fake_app.h"

namespace veska::testing {

namespace fs = std::filesystem;

inline core::TempDir make_temp_dir() {
  auto dir = core::TempDir::create("veska-test-");
  if (!dir) throw std::runtime_error("cannot create a temporary folder: " + dir.error());
  return std::move(dir).value();
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names in a folder that look like the writer's temporary files (".tmpXXXXXX" or
// ".<name>.tmpXXXXXX").
inline std::vector<std::string> leftover_temporaries(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename();
    if (name.rfind(".", 0) == 0 && name.size() >= 10 && name.compare(name.size() - 10, 4, ".tmp") == 0)
      out.push_back(name);
  }
  return out;
}

inline unsigned file_mode(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs fn in a child process (which may limit itself freely) and answers the text it returns.
template <class F>
inline std::string run_in_child(F fn, bool unprivileged = false) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      _exit(2);
    std::string text = fn();
    if (::write(pipe_fds[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// Runs fn in a child process without root's override of file permissions.
template <class F>
inline std::string run_unprivileged(F fn) {
  return run_in_child(std::move(fn), true);
}

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fake shell whose configuration folder lives in a temporary folder, with the editor's managed
// state and an in-memory credential store.
struct FileTestApp {
  core::TempDir root = make_temp_dir();
  fs::path config = root.path() / "config" / "com.veska.orvane";
  FakeApp app{config};
  std::shared_ptr<commands::EditorState> state = std::make_shared<commands::EditorState>();
  std::shared_ptr<evidence::MemoryCredentialStore> credentials =
      std::make_shared<evidence::MemoryCredentialStore>();
  commands::CommandTable table = commands::build_command_table();

  FileTestApp() {
    app.manage(state);
    app.manage(std::make_shared<evidence::KeyAccess>(credentials));
  }
  commands::Answer call(const std::string& name, Json args = Json::object(),
                        const std::string& window = "main", commands::AttachedBytes attached = {}) {
    return call_command(table, app, window, name, std::move(args), std::move(attached));
  }
};

}  // namespace veska::testing
