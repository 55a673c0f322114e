#include "commands/project_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <system_error>
#include <vector>

#include "commands/package_zip.h"
#include "commands/registry.h"
#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/buffer.h"
#include "core/sha256.h"
#include "core/timing.h"
#include "core/utf8.h"
#include "core/uuid.h"

namespace veska::commands {

using core::fail;
using core::Result;
using core::Status;

// ---- grants ----

Result<std::string> grant_token(EditorState& state, std::filesystem::path path,
                                std::optional<core::Sha256Digest> hash) {
  VESKA_TRY(std::string token, core::uuid_v4());
  VESKA_TRY(auto grants, state.grants.lock());
  (*grants)[token] = FileGrant{std::move(path), true, hash};
  return token;
}

Result<FileGrant> lookup_grant(EditorState& state, const std::string& token) {
  VESKA_TRY(auto grants, state.grants.lock());
  auto it = grants->find(token);
  if (it == grants->end()) return fail(kChooseProjectFirst);
  return it->second;
}

Status update_grant_hash(EditorState& state, const std::string& token,
                         std::optional<core::Sha256Digest> hash) {
  VESKA_TRY(auto grants, state.grants.lock());
  auto it = grants->find(token);
  if (it == grants->end()) return fail("The save destination is unavailable.");
  it->second.hash = hash;
  return {};
}

// ---- names ----

namespace {

// Splits "a/b/c//" into "a/b" and "c"; the name is empty when there is none.
std::pair<std::string_view, std::string_view> split_final(std::string_view text) {
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  auto slash = text.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), text};
  std::string_view parent = text.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  if (parent.empty()) parent = text.substr(0, 1);  // "/name": the root
  return {parent, text.substr(slash + 1)};
}

}  // namespace

std::optional<std::string> file_name_of(const std::filesystem::path& path) {
  auto name = split_final(path.native()).second;
  if (name.empty() || name == "/" || name == "." || name == "..") return std::nullopt;
  return std::string(name);
}

std::optional<std::filesystem::path> parent_of(const std::filesystem::path& path) {
  if (!file_name_of(path)) return std::nullopt;
  auto parent = split_final(path.native()).first;
  if (parent.empty()) return std::nullopt;
  return std::filesystem::path(std::string(parent));
}

std::optional<std::string> path_extension(const std::filesystem::path& path) {
  auto file_name = file_name_of(path);
  if (!file_name) return std::nullopt;
  std::string_view name = *file_name;
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

namespace {

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool is_project_file(const std::filesystem::path& path) {
  auto extension = path_extension(path);
  return extension && core::is_valid_utf8(*extension) &&
         ascii_iequals(*extension, kProjectExtension);
}

Result<std::filesystem::path> dialog_path_to_path(const std::filesystem::path& answer) {
  const std::string& text = answer.native();
  // A URL starts with a scheme ("file:"); a local path from the dialog starts with a slash.
  auto colon = text.find(':');
  bool url = !text.empty() && text[0] != '/' && colon != std::string::npos && colon > 0;
  for (std::size_t i = 0; url && i < colon; ++i) {
    char c = text[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
      url = false;
  }
  if (!url) return answer;
  if (!ascii_iequals(std::string_view(text).substr(0, colon), "file"))
    return fail("URL is not a valid path");
  std::string_view rest = std::string_view(text).substr(colon + 1);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    auto slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !ascii_iequals(host, "localhost")) return fail("URL is not a valid path");
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // Query and fragment are not part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty() || rest[0] != '/') return fail("URL is not a valid path");
  std::string decoded;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
        hex_value(rest[i + 2]) >= 0) {
      char c = static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      if (c == '\0') return fail("URL is not a valid path");
      decoded.push_back(c);
      i += 2;
    } else {
      decoded.push_back(rest[i]);
    }
  }
  return std::filesystem::path(decoded);
}

// ---- reading and checking ----

namespace {

template <typename Bytes>
Result<Bytes> read_whole_file(const std::filesystem::path& path, bool no_follow) {
  // Non-blocking so that a named pipe cannot hang the task; no effect on regular files.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (no_follow ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  Bytes bytes;
  std::size_t capacity = kMaxProjectBytes + 1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) < capacity)
    capacity = static_cast<std::size_t>(st.st_size) + 1;  // the +1 notices a file that grew
  core::resize_large(bytes, capacity);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > kMaxProjectBytes) break;
      core::resize_large(bytes, std::min<std::size_t>(bytes.size() * 2, kMaxProjectBytes + 1));
    }
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      int err = errno;
      ::close(fd);
      return fail(std::strerror(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > kMaxProjectBytes) return fail(kProjectTooLarge);
  bytes.resize(got);
  return bytes;
}

}  // namespace

Result<std::string> read_project_file(const std::filesystem::path& path, bool no_follow) {
  return read_whole_file<std::string>(path, no_follow);
}

Result<Json> open_project_at(EditorState& state, const std::filesystem::path& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  if (ec) return fail(ec.message());
  if (!is_project_file(canonical)) return fail("Choose a Veska Orvane project (.vorxe).");
  core::remove_stale_temporaries(canonical);  // left beside it by a save that crashed
  core::log_timing("open-start");
  // The bytes are answered as a binary value: the page takes them as they are through the
  // large-payload channel, and as Base64 text (the contract's form) otherwise.
  VESKA_TRY(std::vector<std::uint8_t> bytes,
            read_whole_file<std::vector<std::uint8_t>>(canonical, false));
  core::log_timing("open-read");
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  VESKA_TRY_STATUS(validate_package(view));
  core::log_timing("open-checked");
  auto text = core::path_text(canonical);
  if (!text) return fail(kInvalidUtf8Path);
  VESKA_TRY(std::string token, grant_token(state, canonical, core::sha256(view)));
  Json target = Json::object();
  // The content entry's digest where it is stored as it is (what this program writes), with the
  // place of the bytes it was taken of: the page checks the manifest's content hash with it
  // instead of hashing those bytes again on its own thread.
  VESKA_TRY(auto content, stored_entry_data(view, kContentEntry));
  if (content) {
    target["storedContent"] = {
        {"offset", content->offset},
        {"size", content->size},
        {"sha256", core::to_hex(core::sha256(view.substr(content->offset, content->size)))}};
  }
  core::log_timing("open-hashed");
  target["packageBase64"] = Json::binary(std::move(bytes));
  target["path"] = *text;
  target["token"] = token;
  core::log_timing("open-answer");
  return target;
}

// ---- writing ----

namespace {

constexpr const char* kNoBackup =
    "The project was saved, but its previous version could not be kept as a backup (.bak).";

// What identifies one version of a file on disk: a save by another program replaces it (another
// inode) or writes into it (another size or modification time).
struct FileVersion {
  dev_t device;
  ino_t inode;
  off_t size;
  struct timespec modified;
  bool operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileVersion version_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Keeps the version being replaced as "<name>.bak": a second name for the same data where the
// file system allows (no extra copy, no extra space), else a copy made inside the kernel. A
// backup that cannot be made never stops the save: the answer is then a notice for the user.
std::optional<std::string> keep_backup(const std::filesystem::path& destination, int previous_fd) {
  std::filesystem::path backup = destination;
  backup += ".bak";
  const std::filesystem::path folder = destination.parent_path();
  const std::string prefix = core::temporary_prefix_for(destination);
  std::string fd_path = "/proc/self/fd/" + std::to_string(previous_fd);
  int err = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    auto suffix = core::random_alnum(6);
    if (!suffix.ok()) break;
    std::filesystem::path link = folder / (prefix + *suffix);
    // Links the file that was checked, even if its name was taken meanwhile.
    if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::link(destination.c_str(), link.c_str()) != 0) {
      err = errno;
      if (err == EEXIST) continue;
      break;
    }
    if (::rename(link.c_str(), backup.c_str()) == 0) {
      // When the backup already is this file (a save refused after its backup was made), the
      // rename succeeds without doing anything and the second name stays: remove it.
      ::unlink(link.c_str());
      return std::nullopt;
    }
    err = errno;
    ::unlink(link.c_str());
    g_log("veska", G_LOG_LEVEL_WARNING, "backup \"%s\" not made: %s", backup.c_str(),
          std::strerror(err));
    return std::string(kNoBackup);
  }
  // No hard links here (or none allowed): copy.
  g_log("veska", G_LOG_LEVEL_INFO, "backup by link not possible (%s); copying", std::strerror(err));
  auto copied = core::copy_file_atomically(
      backup, previous_fd,
      {.replace = core::Replace::Allow, .sync = core::Sync::Data, .named_after_destination = true,
       .like_fd = previous_fd});
  if (copied.ok()) return std::nullopt;
  g_log("veska", G_LOG_LEVEL_WARNING, "backup \"%s\" not made: %s", backup.c_str(),
        copied.error().c_str());
  return std::string(kNoBackup);
}

}  // namespace

namespace {

// The package a page sent, read from its Base64 text in the pieces a check or a write asks for.
class Base64Archive final : public ArchiveBytes {
 public:
  explicit Base64Archive(const core::Base64Reader& reader) : reader_(reader) {}
  std::uint64_t size() const override { return reader_.size(); }
  Result<std::string_view> read(std::uint64_t offset, std::size_t size) override {
    VESKA_TRY_STATUS(reader_.read(static_cast<std::size_t>(offset), size, piece_));
    return std::string_view(piece_);
  }

 private:
  const core::Base64Reader& reader_;
  std::string piece_;
};

// Writes the whole package into the file piece by piece (decoding Base64 text on the way),
// hashing what is written: no copy of the whole package is made.
Result<core::Sha256Digest> write_into(ArchiveBytes& package, core::PendingFile& file) {
  core::Sha256Stream hash;
  if (!hash.ok()) return fail("SHA-256 is unavailable");
  constexpr std::uint64_t kPiece = 3 << 18;  // 768 KiB: whole groups of three bytes
  for (std::uint64_t at = 0; at < package.size(); at += kPiece) {
    const auto size = static_cast<std::size_t>(std::min(kPiece, package.size() - at));
    VESKA_TRY(std::string_view piece, package.read(at, size));
    hash.update(piece);
    VESKA_TRY_STATUS(file.write(piece));
  }
  return hash.finish();
}

// Everything that can fail on the payload happens before the write lock, so that a failure there
// (even of an allocation) cannot leave the lock poisoned: the new version is checked and written
// to its temporary file first, straight from what the page sent; the lock covers the
// destination's checks, the backup and the rename. `release` frees the payload once it is written.
Result<std::optional<std::string>> write_package(EditorState& state, const std::string& token,
                                                 ArchiveBytes& package,
                                                 const std::function<void()>& release) {
  VESKA_TRY(FileGrant chosen, lookup_grant(state, token));
  if (package.size() > kMaxProjectBytes) return fail(kFileExceedsLimit);
  const std::filesystem::path& destination = chosen.path;
  const bool project = is_project_file(destination);
  if (project) VESKA_TRY_STATUS(validate_package(package));
  if (destination.parent_path().empty()) return fail("Missing destination folder.");
  VESKA_TRY(core::PendingFile pending, core::PendingFile::create(destination, true));
  VESKA_TRY(const core::Sha256Digest new_hash, write_into(package, pending));
  release();  // no longer needed: freed before the file work
  VESKA_TRY_STATUS(pending.flush(core::Sync::Data));
  core::log_timing("write-flushed");

  VESKA_TRY(auto write_guard, state.write_lock.lock());
  VESKA_TRY(FileGrant grant, lookup_grant(state, token));  // the hash of the last write

  // The destination must still be what was chosen, opened or last saved.
  Fd previous;
  std::optional<FileVersion> checked;
  struct stat st {};
  if (::lstat(destination.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fail("The destination is no longer a regular file.");
    previous.fd = ::open(destination.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (previous.fd < 0) return fail(std::strerror(errno));
    if (::fstat(previous.fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("The destination is no longer a regular file.");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxProjectBytes) return fail(kProjectTooLarge);
    VESKA_TRY(core::Sha256Digest on_disk, core::sha256_fd(previous.fd));
    if (!grant.hash || on_disk != *grant.hash) return fail(kFileChangedOnDisk);
    checked = version_of(st);
  } else if (errno == ENOENT) {
    if (grant.hash) return fail(kFileChangedOnDisk);
  } else {
    return fail(std::strerror(errno));
  }

  core::remove_stale_temporaries(destination);  // ours is locked: it stays
  std::optional<std::string> notice;
  if (checked && project) notice = keep_backup(destination, previous.fd);

  // Checked again immediately before the rename: another program may have saved the file while
  // ours was being written.
  auto unchanged = [&]() -> Status {
    struct stat now {};
    if (!checked) return {};  // the rename itself refuses a file that appeared
    if (::lstat(destination.c_str(), &now) != 0 || !S_ISREG(now.st_mode) ||
        !(version_of(now) == *checked))
      return fail(kFileChangedOnDisk);
    return {};
  };
  bool appeared = false;
  auto written = pending.commit({.replace = checked ? core::Replace::Allow : core::Replace::Never,
                                 .sync = core::Sync::Data,
                                 .already_exists = &appeared,
                                 .like_fd = previous.fd,
                                 .before_rename = unchanged});
  if (!written.ok()) {
    if (appeared) return fail(kFileChangedOnDisk);
    return std::move(written).take_error();
  }
  VESKA_TRY_STATUS(update_grant_hash(state, token, new_hash));
  core::log_timing("write-done");
  return notice;
}

}  // namespace

Result<std::optional<std::string>> write_through_grant(EditorState& state, const std::string& token,
                                                       std::string bytes_base64) {
  core::log_timing("write-start");
  VESKA_TRY_STATUS(lookup_grant(state, token));
  if (bytes_base64.size() > kMaxProjectBase64) return fail(kFileExceedsLimit);
  VESKA_TRY(core::Base64Reader reader, core::Base64Reader::over(bytes_base64));
  Base64Archive package(reader);
  return write_package(state, token, package, [&] { std::string().swap(bytes_base64); });
}

Result<std::optional<std::string>> write_bytes_through_grant(
    EditorState& state, const std::string& token, std::shared_ptr<core::ByteSource> bytes) {
  core::log_timing("write-start");
  if (!bytes) return fail("the call's data is missing");
  core::ByteSource& package = *bytes;
  return write_package(state, token, package, [&] { bytes.reset(); });
}

void read_launch_project_early(EditorState& state) {
  std::optional<std::filesystem::path> path;
  if (auto launch = state.launch_path.lock(); launch.ok()) path = **launch;
  if (!path) return;
  std::future<Result<Json>> opening;
  try {
    // A failure (an exception too) reaches the page when it asks, as if the command had met it.
    // The state outlives the thread: destroying it waits for `launch_answer`, which goes first.
    opening = std::async(std::launch::async,
                         [&state, path = *path] { return open_project_at(state, path); });
  } catch (const std::system_error&) {
    return;  // no thread: the command opens the file when it is asked
  }
  if (auto answer = state.launch_answer.lock(); answer.ok()) **answer = std::move(opening);
  if (auto launch = state.launch_path.lock(); launch.ok()) (*launch)->reset();
}

// ---- commands ----

namespace {

Result<Json> pick_project(CommandCall& call) {
  auto& state = call.app.state<EditorState>();
  shell::OpenDialogOptions options;
  options.filters.push_back({kProjectFilterName, {kProjectExtension}});
  VESKA_TRY(auto chosen, call.app.show_open_dialog(call.window.get(), options));
  if (!chosen) return Json(nullptr);
  VESKA_TRY(auto path, dialog_path_to_path(*chosen));
  return open_project_at(state, path);
}

Result<Json> launch_project(CommandCall& call) {
  auto& state = call.app.state<EditorState>();
  std::optional<std::future<Result<Json>>> early;
  {
    VESKA_TRY(auto answer, state.launch_answer.lock());
    early.swap(*answer);
  }
  if (early) return early->get();
  std::optional<std::filesystem::path> path;
  {
    VESKA_TRY(auto launch, state.launch_path.lock());
    path.swap(*launch);
  }
  if (!path) return Json(nullptr);
  return open_project_at(state, *path);
}

Result<Json> write_project(CommandCall& call) {
  VESKA_TRY(std::string token, call.args.text("token"));
  VESKA_TRY(BytesOrText payload, call.args.take_bytes_or_text("bytesBase64"));
  auto& state = call.app.state<EditorState>();
  VESKA_TRY(auto notice, payload.bytes
                             ? write_bytes_through_grant(state, token, std::move(payload.bytes))
                             : write_through_grant(state, token, std::move(payload.text)));
  if (!notice) return Json(nullptr);
  Json answer = Json::object();
  answer["notice"] = *notice;
  return answer;
}

}  // namespace

void register_project_commands(CommandTable& table) {
  table.add("pick_project", CommandKind::Async, pick_project);
  table.add("launch_project", CommandKind::Async, launch_project);
  table.add("write_project", CommandKind::Async, write_project);
}

}  // namespace veska::commands
