// Where the program keeps its small files.
#pragma once

#include <filesystem>

#include "core/result.h"

namespace veska::core {

inline constexpr const char* kBundleIdentifier = "com.veska.orvane";

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// ~/.config. Fails with "unknown path" when neither can be found.
Result<std::filesystem::path> user_config_dir();

// The application's configuration folder: user_config_dir() joined with kBundleIdentifier.
Result<std::filesystem::path> config_dir();

}  // namespace veska::core
