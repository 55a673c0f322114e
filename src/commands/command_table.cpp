// The program's command table. Each area registers the commands whose bodies it holds.
#include "commands/command.h"
#include "commands/registry.h"

namespace veska::commands {

CommandTable build_command_table() {
  CommandTable table;
  // Each area adds its line here when its bodies land.
  register_host_commands(table);
  register_settings_commands(table);
  evidence::register_evidence_commands(table);
  register_package_entry_commands(table);
  register_project_commands(table);
  register_save_dialog_commands(table);
  register_recent_commands(table);
  register_attachment_commands(table);
  register_preview_commands(table);
  register_print_commands(table);
  recording::register_recording_commands(table);
  register_clipboard_commands(table);
  return table;
}

}  // namespace veska::commands
