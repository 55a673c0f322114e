// The recent-projects list: recent-documents.json in the configuration folder, newest first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "commands/command.h"
#include "core/result.h"

namespace veska::commands {

inline constexpr std::size_t kMaxRecentProjects = 10;

// Equal component by component: doubled separators, a trailing separator and "." components
// inside the path make no difference.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

core::Result<std::vector<std::string>> read_recent_paths(const std::filesystem::path& file);
void remove_recent_path(std::vector<std::string>& list, const std::filesystem::path& path);

void register_recent_commands(CommandTable& table);

}  // namespace veska::commands
