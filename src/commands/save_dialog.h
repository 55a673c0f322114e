// The save dialog for projects and exports, and the file names it proposes and accepts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/result.h"

namespace veska::commands {

struct EditorState;

// The dialog filter name of a save kind ("vorxe" -> "Veska Orvane Project"); none for another
// text (kinds are compared exactly).
std::optional<std::string_view> save_kind_filter(std::string_view kind);

// Copies at most `limit` characters of UTF-8 text, replacing control characters and
// \ / : * ? " < > | by "_".
std::string sanitize_file_name(std::string_view text, std::size_t limit);

// The file name proposed for a title: trimmed, without repeated ".kind" endings, at most 100
// characters, sanitised, "Presentation" when nothing is left, then ".kind".
std::string suggested_file_name(std::string_view title, std::string_view kind);

// The path to save to: unchanged when it already ends in the kind's extension, refused when it
// ends in another known extension, otherwise with ".kind" appended (refused when that exists).
core::Result<std::filesystem::path> export_file_name(const std::filesystem::path& path,
                                                     std::string_view kind);

// The folder a save dialog starts in: the one remembered in `state` when it still exists, else the
// user's documents folder (XDG), else the home folder; empty when none is known.
std::filesystem::path save_dialog_folder(EditorState& state);

// Remembers `folder` as where the next save dialog starts (a poisoned lock keeps the old one).
void remember_dialog_folder(EditorState& state, const std::filesystem::path& folder);

void register_save_dialog_commands(CommandTable& table);

}  // namespace veska::commands
