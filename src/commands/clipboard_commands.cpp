// read_rich_clipboard: the system clipboard's HTML and plain text, read on the pool for blocking
// work. A flavour that is missing or cannot be read is the empty text, never a refusal.
#include <glib.h>

#include "commands/blocking_task.h"
#include "commands/registry.h"
#include "core/utf8.h"

namespace veska::commands {

namespace {

std::string flavour_or_empty(Result<std::optional<std::string>> read) {
  if (!read.ok() || !read->has_value()) return std::string();
  std::string text = std::move(**read);
  if (core::is_valid_utf8(text)) return text;
  // Answers are JSON text: stray bytes from another program become U+FFFD.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

Result<Json> read_rich_clipboard(CommandCall& call) {
  shell::App& app = call.app;
  return run_blocking(app, [&app]() -> Result<Json> {
    Json content = Json::object();
    content["html"] = flavour_or_empty(app.clipboard_read_html());
    content["text"] = flavour_or_empty(app.clipboard_read_text());
    return content;
  });
}

}  // namespace

void register_clipboard_commands(CommandTable& table) {
  table.add("read_rich_clipboard", CommandKind::Async, read_rich_clipboard);
}

}  // namespace veska::commands
