// Writing a file in a user's folder without ever leaving a partial or lost file: the bytes go to a
// temporary file (".tmp" + 6 random letters and digits, mode 0600) in the destination folder, are
// flushed to disk and then renamed into place. The temporary file is removed on every failure.
#pragma once

#include <filesystem>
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
};

// Error texts:
// - the temporary file cannot be created, written or synced: the system's text, " at path " and
//   the temporary file's path in double quotes;
// - the rename fails: "failed to persist temporary file: " + the system's text.
Status write_file_atomically(const std::filesystem::path& destination, std::string_view bytes,
                             AtomicWriteOptions options = {});

// The text of a failure of the rename step: "failed to persist temporary file: " + reason.
inline constexpr const char* kPersistFailedPrefix = "failed to persist temporary file: ";

// Reads a small file whole, at most `limit + 1` bytes (so that a caller can tell a file over its
// limit). Nothing when the file does not exist; the system's text for other failures. The file is
// opened non-blocking, so that a named pipe put in its place cannot hang the caller.
Result<std::optional<std::string>> read_file_bounded(const std::filesystem::path& path,
                                                     std::size_t limit);

}  // namespace veska::core
