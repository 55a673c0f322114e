#include "commands/host_commands.h"

#include "commands/editor_state.h"
#include "commands/registry.h"

namespace veska::commands {

namespace {

Result<Json> set_project_dirty(CommandCall& call) {
  VESKA_TRY(bool dirty, call.args.boolean("dirty"));
  VESKA_TRY(std::string title, call.args.text("title"));
  auto& state = call.app.state<EditorState>();
  state.dirty.exchange(dirty);
  // The flag keeps its new value even when the title cannot be set.
  VESKA_TRY_STATUS(call.window->set_title(title));
  return Json(nullptr);
}

Result<Json> finish_close(CommandCall& call) {
  auto& state = call.app.state<EditorState>();
  // Cleared first, so the close guard lets the request below through.
  state.dirty.exchange(false);
  VESKA_TRY_STATUS(call.window->request_close());
  return Json(nullptr);
}

}  // namespace

void dirty_close_guard(shell::App& app, shell::Window& window, shell::WindowEvent& event) {
  if (event.kind != shell::WindowEventKind::CloseRequested || window.label() != "main") return;
  if (!app.state<EditorState>().dirty.load()) return;
  event.prevent_close = true;
  // A failure to tell the pages leaves the close cancelled all the same.
  (void)app.emit_all(kDirtyCloseEvent, nullptr);
}

void register_host_commands(CommandTable& table) {
  table.add("set_project_dirty", CommandKind::Sync, set_project_dirty);
  table.add("finish_close", CommandKind::Sync, finish_close);
}

}  // namespace veska::commands
