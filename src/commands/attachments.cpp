// pick_attachment: one media file chosen in the open dialog, answered whole as Base64.
#include <array>
#include <string_view>
#include <vector>

#include "commands/project_files.h"
#include "commands/registry.h"
#include "core/base64.h"
#include "core/utf8.h"

namespace veska::commands {

using core::fail;

namespace {

struct AttachmentKind {
  std::string_view kind;
  std::string_view filter;  // empty: no filter, any file
  std::vector<std::string> extensions;
};

const std::vector<AttachmentKind>& attachment_kinds() {
  static const std::vector<AttachmentKind> kinds{
      {"image", "Images", {"png", "jpg", "jpeg", "webp", "gif", "svg", "bmp"}},
      {"icon", "Images", {"png", "jpg", "jpeg", "webp", "gif", "svg", "bmp"}},
      {"audio", "Audio", {"mp3", "wav", "ogg", "m4a"}},
      {"video", "Video", {"mp4", "webm", "mov", "m4v"}},
      {"preset", "Image adjustment preset", {"json"}},
      {"file", "", {}},
  };
  return kinds;
}

Result<Json> pick_attachment(CommandCall& call) {
  VESKA_TRY(std::string kind, call.args.text("kind"));
  const AttachmentKind* found = nullptr;
  for (const auto& k : attachment_kinds())
    if (k.kind == kind) found = &k;
  if (!found) return fail("Unknown attachment type.");

  shell::OpenDialogOptions options;
  if (!found->filter.empty())
    options.filters.push_back({std::string(found->filter), found->extensions});
  VESKA_TRY(auto chosen, call.app.show_open_dialog(call.window.get(), options));
  if (!chosen) return Json(nullptr);
  VESKA_TRY(auto path, dialog_path_to_path(*chosen));

  std::string extension;
  if (auto raw = path_extension(path); raw && core::is_valid_utf8(*raw)) {
    extension = *raw;
    for (auto& c : extension)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!found->extensions.empty()) {
    bool allowed = false;
    for (const auto& e : found->extensions) allowed = allowed || e == extension;
    if (!allowed) return fail("Choose a supported file type.");
  }
  VESKA_TRY(std::string bytes, read_project_file(path));
  auto name = file_name_of(path);
  Json answer = Json::object();
  answer["bytesBase64"] = core::base64_encode(bytes);
  answer["extension"] = extension;
  answer["name"] = name && core::is_valid_utf8(*name) ? *name : std::string("Attachment");
  answer["size"] = bytes.size();
  return answer;
}

}  // namespace

void register_attachment_commands(CommandTable& table) {
  table.add("pick_attachment", CommandKind::Async, pick_attachment);
}

}  // namespace veska::commands
