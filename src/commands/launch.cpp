/*
 * Walks the arguments in order and stops at the first that passes both the name test and the check
 * on disk.
 */
#include "commands/launch.h"

#include <system_error>

#include "commands/project_files.h"

namespace veska::commands {

std::optional<std::filesystem::path> find_launch_project(const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    std::filesystem::path candidate(argv[i]);
    if (!is_project_file(candidate)) continue;
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    std::filesystem::path absolute = std::filesystem::absolute(candidate, error);
    // When no absolute form can be made, the argument is returned as given.
    return error ? candidate : absolute;
  }
  return std::nullopt;
}

}  // namespace veska::commands
