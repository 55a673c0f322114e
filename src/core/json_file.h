// Small JSON object files of the configuration folder (settings, recent list): read whole with a
// size limit, written sorted with two-space indentation and no final line break, atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace veska::core {

using Json = nlohmann::json;

inline constexpr std::uint64_t kSmallJsonFileLimit = 262144;  // bytes, both ways
inline constexpr int kJsonMaxDepth = 128;                     // nested arrays and objects

inline constexpr const char* kSettingsFileTooLarge = "The settings file is too large.";
inline constexpr const char* kExpectedSettingsObject = "Expected a JSON object for settings.";
inline constexpr const char* kSettingsTooLarge = "The settings are too large.";
inline constexpr const char* kMissingSettingsDirectory = "Missing settings directory.";

// None when the file does not exist; otherwise the object it holds, or an error text: the
// system's text when it cannot be opened or read, kSettingsFileTooLarge above the limit, the
// parser's text (naming line and column) for text that is not one JSON value followed only by
// whitespace or nests deeper than kJsonMaxDepth, kExpectedSettingsObject for another value.
Result<std::optional<Json>> read_json_object_file(const std::filesystem::path& path);

// One JSON value, whitespace only after it, at most max_depth levels; the error is the parser's
// text ("trailing characters at line 1 column 5", "recursion limit exceeded at line ...", ...).
Result<Json> parse_json_limited(std::string_view text, int max_depth = kJsonMaxDepth);

// Two-space indentation, keys sorted by their UTF-8 bytes, UTF-8 unescaped, no final line break.
std::string to_pretty_json(const Json& value);

// Refuses a non-object (kExpectedSettingsObject) and text above the limit (kSettingsTooLarge)
// before touching anything, creates the parent folder when missing, then replaces the file
// atomically (temporary file, full sync, rename).
Status write_json_file_atomically(const std::filesystem::path& path, const Json& value);

}  // namespace veska::core
