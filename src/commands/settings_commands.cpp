// preferences_read and preferences_write: settings.json in the configuration folder, stored and
// returned whole; its meaning belongs to the pages.
#include "commands/registry.h"
#include "core/json_file.h"

namespace veska::commands {

namespace {

constexpr const char* kSettingsFile = "settings.json";

Result<Json> preferences_read(CommandCall& call) {
  VESKA_TRY(auto folder, call.app.config_dir());
  VESKA_TRY(auto settings, core::read_json_object_file(folder / kSettingsFile));
  return settings ? std::move(*settings) : Json(nullptr);
}

Result<Json> preferences_write(CommandCall& call) {
  VESKA_TRY(Json settings, call.args.value("settings"));
  VESKA_TRY(auto folder, call.app.config_dir());
  VESKA_TRY_STATUS(core::write_json_file_atomically(folder / kSettingsFile, settings));
  return Json(nullptr);
}

}  // namespace

void register_settings_commands(CommandTable& table) {
  table.add("preferences_read", CommandKind::Sync, preferences_read);
  table.add("preferences_write", CommandKind::Sync, preferences_write);
}

}  // namespace veska::commands
