// UTF-8 checks for paths and names that must cross to the pages as text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veska::core {

bool is_valid_utf8(std::string_view bytes);

// The path as text, or none when its bytes are not valid UTF-8.
inline std::optional<std::string> path_text(const std::filesystem::path& path) {
  const std::string& native = path.native();
  if (!is_valid_utf8(native)) return std::nullopt;
  return native;
}

}  // namespace veska::core
