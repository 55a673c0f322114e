/*
 * Keeps the list of recent projects in one JSON file and reopens projects from it. Each command
 * reads the list from disk again, so no copy is held in memory. Recording starts from a token: its
 * grant supplies the path, which moves to the front of the list before the file is rewritten under
 * recent_lock. Opening accepts a path that matches a listed entry and still resolves to itself,
 * then leaves the reading and checking to open_project_at. Both compare paths through same_path,
 * which works on the text alone and does not touch the disk.
 */
#include "commands/recent_projects.h"

#include <algorithm>
#include <system_error>

#include "commands/editor_state.h"
#include "commands/project_files.h"
#include "commands/registry.h"
#include "commands/save_dialog.h"
#include "core/json_file.h"

namespace veska::commands {

using core::fail;

namespace {

constexpr const char* kRecentFile = "recent-documents.json";

struct Components {
  bool absolute = false;
  std::vector<std::string_view> parts;
  bool operator==(const Components&) const = default;
};

// The parts are views into `text`, so that string must outlive the result. "/a//b/" gives absolute
// with "a" and "b", the same as "/a/./b". "./a" keeps its leading "." and so differs from "a", and
// ".." is an ordinary part that is not resolved.
Components components_of(const std::string& text) {
  Components c;
  c.absolute = !text.empty() && text[0] == '/';
  std::size_t i = 0;
  bool first = true;
  // With `<=`, an empty text or a trailing "/" takes one more turn, which finds an empty part and
  // drops it.
  while (i <= text.size()) {
    std::size_t j = text.find('/', i);
    if (j == std::string::npos) j = text.size();
    std::string_view part(text.data() + i, j - i);
    // "." counts only as the first component of a relative path ("./a").
    if (!part.empty() && (part != "." || (first && !c.absolute))) c.parts.push_back(part);
    first = false;
    i = j + 1;
  }
  return c;
}

// "invalid type: <what>, expected <expected>", in the reader's usual wording.
std::string type_error(const Json& value, std::string_view expected) {
  std::string what;
  if (value.is_null())
    what = "null";
  else if (value.is_boolean())
    what = std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
  else if (value.is_number_float())
    what = "floating point `" + value.dump() + "`";
  else if (value.is_number_unsigned())
    what = "integer `" + value.dump() + "`";
  else if (value.is_number_integer())
    what = "integer `" + value.dump() + "`";
  else if (value.is_string())
    what = "string " + value.dump();
  else if (value.is_array())
    what = "sequence";
  else
    what = "map";
  return "invalid type: " + what + ", expected " + std::string(expected);
}

Result<std::filesystem::path> recent_documents_path(shell::App& app) {
  VESKA_TRY(auto folder, app.config_dir());
  return folder / kRecentFile;
}

Result<Json> list_recent_projects(CommandCall& call) {
  VESKA_TRY(auto file, recent_documents_path(call.app));
  VESKA_TRY(auto list, read_recent_paths(file));
  return Json(list);
}

Result<Json> record_recent_project(CommandCall& call) {
  VESKA_TRY(std::string token, call.args.text("token"));
  auto& state = call.app.state<EditorState>();
  VESKA_TRY(FileGrant grant, lookup_grant(state, token));
  // Every project opened or saved is recorded here: the next save dialog starts in its folder.
  remember_dialog_folder(state, grant.path.parent_path());
  // Held from the read to the write: otherwise two recordings could start from the same old list
  // and the later write would lose the other's entry.
  VESKA_TRY(auto recent_guard, state.recent_lock.lock());
  VESKA_TRY(auto file, recent_documents_path(call.app));
  VESKA_TRY(auto list, read_recent_paths(file));
  // Removing equal entries first makes a known project move to the front instead of appearing
  // twice.
  remove_recent_path(list, grant.path);
  list.insert(list.begin(), grant.path.string());
  // A new path on a full list makes 11 entries, and the oldest, at the end, is cut.
  if (list.size() > kMaxRecentProjects) list.resize(kMaxRecentProjects);
  Json object = Json::object();
  object["paths"] = list;
  VESKA_TRY_STATUS(core::write_json_file_atomically(file, object));
  return Json(nullptr);
}

Result<Json> open_recent_project(CommandCall& call) {
  VESKA_TRY(std::string given, call.args.text("path"));
  VESKA_TRY(auto file, recent_documents_path(call.app));
  VESKA_TRY(auto list, read_recent_paths(file));
  bool listed = std::any_of(list.begin(), list.end(),
                            [&](const std::string& p) { return same_path(p, given); });
  if (!listed) return fail("Choose a project from the recent files list.");
  std::error_code ec;
  auto canonical = std::filesystem::canonical(given, ec);
  if (ec) return fail(ec.message());
  // canonical() resolves links, so a listed path that now leads through a symbolic link comes out
  // different and is refused. A relative path is refused too, since the canonical one is absolute.
  if (!same_path(canonical, given))
    return fail("The project location changed. Open it using the file dialog.");
  return open_project_at(call.app.state<EditorState>(), given);
}

}  // namespace

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return components_of(a.native()) == components_of(b.native());
}

Result<std::vector<std::string>> read_recent_paths(const std::filesystem::path& file) {
  VESKA_TRY(auto object, core::read_json_object_file(file));
  std::vector<std::string> list;
  if (!object) return list;
  auto it = object->find("paths");
  if (it == object->end()) return list;
  if (!it->is_array()) return fail(type_error(*it, "a sequence"));
  // Entries beyond the limit are dropped but still checked, so a number in twelfth place fails the
  // whole read.
  for (const auto& entry : *it) {
    if (!entry.is_string()) return fail(type_error(entry, "a string"));
    if (list.size() < kMaxRecentProjects) list.push_back(entry.get<std::string>());
  }
  return list;
}

void remove_recent_path(std::vector<std::string>& list, const std::filesystem::path& path) {
  std::erase_if(list, [&](const std::string& entry) { return same_path(entry, path); });
}

void register_recent_commands(CommandTable& table) {
  table.add("list_recent_projects", CommandKind::Sync, list_recent_projects);
  table.add("record_recent_project", CommandKind::Sync, record_recent_project);
  table.add("open_recent_project", CommandKind::Async, open_recent_project);
}

}  // namespace veska::commands
