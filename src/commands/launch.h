// The launch project: the first command-line argument that names an existing project file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veska::commands {

// Scans the process arguments (the program's own path first, never taken): the first argument with
// the project extension (is_project_file) that names a regular file, following symbolic links. A
// relative argument is taken against the current directory and returned as an absolute path.
// Later arguments are not examined; arguments that fail are skipped silently.
std::optional<std::filesystem::path> find_launch_project(const std::vector<std::string>& argv);

}  // namespace veska::commands
