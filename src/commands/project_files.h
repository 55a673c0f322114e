// Project files and grants: how a file chosen by the user becomes a token, how a project file is
// read and checked, and how a file is written through a token.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "commands/editor_state.h"
#include "core/byte_source.h"
#include "core/result.h"
#include "core/sha256.h"

namespace veska::commands {

inline constexpr std::uint64_t kMaxProjectBytes = 268435456;   // 256 MiB
inline constexpr std::uint64_t kMaxProjectBase64 = 357913944;  // Base64 length of 256 MiB
inline constexpr std::uint64_t kMaxPackageEntries = 4096;
inline constexpr std::uint64_t kMaxExpandedPackageBytes = 268435456;
inline constexpr const char* kProjectExtension = "vorxe";
inline constexpr const char* kProjectFilterName = "Veska Orvane Project";
inline constexpr const char* kContentEntry = "presentation.json";

inline constexpr const char* kChooseProjectFirst = "Choose a project in the file dialog first.";
inline constexpr const char* kProjectTooLarge = "This build supports projects up to 256 MB.";
inline constexpr const char* kFileExceedsLimit = "The file exceeds 256 MB.";
inline constexpr const char* kFileChangedOnDisk =
    "The file changed on disk. Reopen it or choose a new name.";
inline constexpr const char* kInvalidUtf8Path = "path contains invalid UTF-8 characters";

// ---- grants (EditorState::grants) ----
core::Result<std::string> grant_token(EditorState& state, std::filesystem::path path,
                                      std::optional<core::Sha256Digest> hash);
core::Result<FileGrant> lookup_grant(EditorState& state, const std::string& token);
core::Status update_grant_hash(EditorState& state, const std::string& token,
                               std::optional<core::Sha256Digest> hash);

// The final component, trailing separators ignored; none for "", "/", "." and "..".
std::optional<std::string> file_name_of(const std::filesystem::path& path);
// The parent of that component ("/a/b/" -> "/a"); none when there is no component or no parent.
std::optional<std::filesystem::path> parent_of(const std::filesystem::path& path);

// The text after the last dot of the final component; none without a dot or when the only dot
// is the component's first character.
std::optional<std::string> path_extension(const std::filesystem::path& path);
bool is_project_file(const std::filesystem::path& path);

// A dialog answers a local path (taken unchanged) or a file URL on this host.
core::Result<std::filesystem::path> dialog_path_to_path(const std::filesystem::path& answer);

// Reads at most kMaxProjectBytes + 1 bytes; a larger file answers kProjectTooLarge.
// With no_follow, a symbolic link in the final component is refused by the system.
core::Result<std::string> read_project_file(const std::filesystem::path& path,
                                            bool no_follow = false);

// Size limits, entry count, declared expansion and the three required entries (defined with
// the ZIP reader, so that the fuzz target needs nothing else).
core::Status validate_package(std::string_view bytes);
core::Status validate_package(core::ByteSource& bytes);

// Canonical path, extension, read, validate, hash, grant: the ProjectTarget object. Its
// `packageBase64` holds the file's bytes as a binary value: the shell answers them as Base64 text
// (the page-visible form), or as bytes to a call that takes them through the large-payload channel.
core::Result<Json> open_project_at(EditorState& state, const std::filesystem::path& path);

// Starts opening the launch project (if any) on a thread of its own, so that the file is read,
// checked and hashed while the page starts; `launch_project` answers with that outcome (the same
// answer it would make itself) the one time it is asked.
void read_launch_project_early(EditorState& state);

// write_project's body: writes bytes through the token's grant (keeping a ".bak" of a replaced
// project file), refusing a destination that changed since it was chosen or while it was being
// written. The new file keeps the replaced file's permissions and owner. Answers a notice for the
// user when the save succeeded but the backup could not be made.
core::Result<std::optional<std::string>> write_through_grant(EditorState& state,
                                                             const std::string& token,
                                                             std::string bytes_base64);
// The same for bytes handed over as they are (the large-payload channel's sealed memfd, or a
// binary `bytesBase64`): nothing to decode; the source is read in pieces and let go once written.
core::Result<std::optional<std::string>> write_bytes_through_grant(
    EditorState& state, const std::string& token, std::shared_ptr<core::ByteSource> bytes);

void register_project_commands(CommandTable& table);

}  // namespace veska::commands
