/*
 * Reads, checks and writes small JSON object files. Reading goes from bounded bytes through
 * parse_json_limited to a check that the value is an object; a missing file gives an empty
 * optional, not an error. Writing checks the value and the length of its text before it creates
 * the folder, then hands the text to the atomic writer.
 */
#include "core/json_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/atomic_file.h"

namespace veska::core {

namespace {

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 0;
};

// Line and column (both from 1) of the byte at `offset` (0-based).
LineColumn locate(std::string_view text, std::size_t offset) {
  LineColumn at;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++at.line;
      line_start = i + 1;
    }
  }
  at.column = offset - line_start + 1;
  return at;
}

std::string at_text(std::string_view what, std::string_view text, std::size_t offset) {
  auto where = locate(text, offset);
  return std::string(what) + " at line " + std::to_string(where.line) + " column " +
         std::to_string(where.column);
}

// Offset of the bracket that first opens more than max_depth levels, or npos.
std::size_t too_deep_at(std::string_view text, int max_depth) {
  // Brackets inside strings must not count, so the scan follows quotes and backslash escapes; it
  // does not check that brackets match, which is left to the parser.
  int depth = 0;
  bool in_string = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > max_depth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

Result<Json> parse_json_limited(std::string_view text, int max_depth) {
  std::size_t deep = too_deep_at(text, max_depth);
  try {
    Json value = Json::parse(text.begin(), text.end());
    if (deep != std::string_view::npos)
      return fail(at_text("recursion limit exceeded", text, deep));
    return value;
  } catch (const Json::parse_error& e) {
    // The parser's position counts the bytes it read: the offending byte is the last of them.
    std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    // The fault that comes first in the text wins: a bracket too deep at offset 200 hides a syntax
    // error at 300, but not one at 50.
    if (deep != std::string_view::npos && deep < offset)
      return fail(at_text("recursion limit exceeded", text, deep));
    std::string message = e.what();
    if (message.find("expected end of input") != std::string::npos)
      return fail(at_text("trailing characters", text, offset));
    // Drops the library's tag, so "[json.exception.parse_error.101] parse error ..." becomes
    // "parse error ...".
    if (auto cut = message.find("] ");
        message.rfind("[json.exception", 0) == 0 && cut != std::string::npos)
      message.erase(0, cut + 2);
    return fail(message);
  }
}

std::string to_pretty_json(const Json& value) {
  // The replace handler puts U+FFFD in place of invalid UTF-8 in strings, where the default
  // handler would throw.
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Result<std::optional<Json>> read_json_object_file(const std::filesystem::path& path) {
  VESKA_TRY(std::optional<std::string> read, read_file_bounded(path, kSmallJsonFileLimit));
  if (!read) return std::optional<Json>();
  std::string text = std::move(*read);
  // The bounded read may return one byte more than the limit, so 262145 bytes here means the file
  // is too large.
  if (text.size() > kSmallJsonFileLimit) return fail(kSettingsFileTooLarge);
  VESKA_TRY(Json value, parse_json_limited(text));
  if (!value.is_object()) return fail(kExpectedSettingsObject);
  return std::optional<Json>(std::move(value));
}

Status write_json_file_atomically(const std::filesystem::path& path, const Json& value) {
  if (!value.is_object()) return fail(kExpectedSettingsObject);
  std::string text = to_pretty_json(value);
  if (text.size() > kSmallJsonFileLimit) return fail(kSettingsTooLarge);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) return fail(kMissingSettingsDirectory);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message());
  return write_file_atomically(path, text, {.replace = Replace::Allow, .sync = Sync::Full});
}

}  // namespace veska::core
