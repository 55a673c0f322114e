// Registration functions of the command areas (one per source file family).
#pragma once

#include "commands/command.h"

namespace veska::commands {

// Declare each area's function here when it lands, and call it from build_command_table().

// set_project_dirty, finish_close (host_commands.cpp).
void register_host_commands(CommandTable& table);

// preferences_read, preferences_write (settings_commands.cpp).
void register_settings_commands(CommandTable& table);
// pick_project, launch_project, write_project (project_files.cpp).
void register_project_commands(CommandTable& table);
// list_recent_projects, record_recent_project, open_recent_project (recent_projects.cpp).
void register_recent_commands(CommandTable& table);
// pick_save (save_dialog.cpp).
void register_save_dialog_commands(CommandTable& table);
// decompress_package_entry (package_entry.cpp).
void register_package_entry_commands(CommandTable& table);
// pick_attachment, take_dropped_files (attachments.cpp).
void register_attachment_commands(CommandTable& table);
// open_preview, preview_payload, control_preview (preview_commands.cpp).
void register_preview_commands(CommandTable& table);
// start_print, print_payload, native_pdf_ready, export_pdf_part, export_slide_image
// (print_commands.cpp).
void register_print_commands(CommandTable& table);
// read_rich_clipboard (clipboard_commands.cpp).
void register_clipboard_commands(CommandTable& table);

}  // namespace veska::commands

namespace veska::evidence {
// evidence_identity, evidence_sign, evidence_verify (src/evidence/evidence_commands.cpp).
void register_evidence_commands(commands::CommandTable& table);
}  // namespace veska::evidence

namespace veska::recording {
// Asset capture, the recording window, takes and the encode commands (src/recording/).
void register_recording_commands(commands::CommandTable& table);
}  // namespace veska::recording
