// The editor window's close guard and title: `set_project_dirty`, `finish_close` and the
// window-event listener `dirty_close_guard`.
#pragma once

#include "commands/command.h"
#include "shell/app.h"

namespace veska::commands {

inline constexpr const char* kDirtyCloseEvent = "veska-dirty-close";

// Keeps the editor window `main` open while the page reports unsaved changes, and tells the pages.
void dirty_close_guard(shell::App& app, shell::Window& window, shell::WindowEvent& event);

}  // namespace veska::commands
