// Writing a file in a user's folder without ever leaving a partial or lost file: the bytes go to a
// temporary file in the destination folder, are flushed to disk and then renamed into place. The
// temporary file is removed on every failure.
//
// Temporary names: ".tmp" + 6 random letters and digits, or, for files the user saves
// (`named_after_destination`), "." + the destination's name + ".tmp" + 6 random letters and
// digits. The writer holds an exclusive advisory lock (flock) on its temporary file until it is
// renamed, so `remove_stale_temporaries` can tell a temporary left by a crash from one in use.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace veska::core {

enum class Replace {
  Allow,  // rename over an existing destination
  Never,  // renameat2(RENAME_NOREPLACE), falling back to link + unlink; an existing file wins
};

enum class Sync { Full, Data };

struct AtomicWriteOptions {
  Replace replace = Replace::Allow;
  Sync sync = Sync::Full;
  // Set to true when Replace::Never found the destination taken (the write then failed).
  bool* already_exists = nullptr;
  // Name the temporary file after the destination (see above), so stale ones can be found.
  bool named_after_destination = false;
  // Give the new file the permissions, owner (where the system permits) and access-control list
  // of this open file instead of mode 0600.
  int like_fd = -1;
  // Runs once the temporary file is complete, immediately before the rename; a failure abandons
  // the write with that text.
  std::function<Status()> before_rename;
};

// A temporary file beside its destination (named and locked as above), written now and put in
// the destination's place later by `commit`; removed on every failure and when dropped uncommitted.
// `write_file_atomically` is create, write and commit in one.
class PendingFile {
 public:
  static Result<PendingFile> create(const std::filesystem::path& destination,
                                    bool named_after_destination);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  ~PendingFile();

  int fd() const { return fd_; }
  Status write(std::string_view bytes);  // appends
  // Flushes what was written (again at commit, which is then quick).
  Status flush(Sync sync);
  // Gives the file like_fd's permissions, flushes it, runs before_rename and renames it into place
  // (`named_after_destination` is create's).
  Status commit(const AtomicWriteOptions& options);
  // Removes the temporary file and answers the failure of `step` in the user's words.
  Error abandon(int err, const char* step);

 private:
  PendingFile() = default;
  std::filesystem::path destination_;
  std::filesystem::path temp_;
  int fd_ = -1;
};

// Error texts, in the user's words (the temporary file's path and the system's text go to the
// log): see `file_error_text`. A rename that fails for another reason answers
// "failed to persist temporary file: " + the system's text.
Status write_file_atomically(const std::filesystem::path& destination, std::string_view bytes,
                             AtomicWriteOptions options = {});

// The same, with the bytes copied from an open file (from its start) inside the kernel.
Status copy_file_atomically(const std::filesystem::path& destination, int source_fd,
                            AtomicWriteOptions options = {});

// The text of a failure of the rename step: "failed to persist temporary file: " + reason.
inline constexpr const char* kPersistFailedPrefix = "failed to persist temporary file: ";

// What a failed save tells the user for a system error: no space, a read-only disk, no permission
// and disk errors have their own sentence; other errors give the system's text.
std::string file_error_text(int err);

// The temporary-file prefix for a destination: "." + its name + ".tmp".
std::string temporary_prefix_for(const std::filesystem::path& destination);

// Removes temporaries named after this destination (only that naming, only in its folder, only
// regular files of this user) that no writer holds any more. Returns how many were removed.
int remove_stale_temporaries(const std::filesystem::path& destination);

// Reads a small file whole, at most `limit + 1` bytes (so that a caller can tell a file over its
// limit). Nothing when the file does not exist; the system's text for other failures. The file is
// opened non-blocking, so that a named pipe put in its place cannot hang the caller.
Result<std::optional<std::string>> read_file_bounded(const std::filesystem::path& path,
                                                     std::size_t limit);

}  // namespace veska::core
