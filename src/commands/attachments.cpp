// pick_attachment: one media file chosen in the open dialog, answered whole as Base64;
// take_dropped_files: the media files dropped on the window from a file manager, the same way.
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

// The lower-case extension of a path (empty when it has none or it is not text).
std::string extension_of(const std::filesystem::path& path) {
  std::string extension;
  if (auto raw = path_extension(path); raw && core::is_valid_utf8(*raw)) {
    extension = *raw;
    for (auto& c : extension)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

bool allowed_extension(const AttachmentKind& kind, const std::string& extension) {
  if (kind.extensions.empty()) return true;
  for (const auto& e : kind.extensions)
    if (e == extension) return true;
  return false;
}

// The file whole, as the page receives an attachment.
Result<Json> attachment_answer(const std::filesystem::path& path, const std::string& extension) {
  VESKA_TRY(std::string bytes, read_project_file(path));
  auto name = file_name_of(path);
  Json answer = Json::object();
  answer["bytesBase64"] = core::base64_encode(bytes);
  answer["extension"] = extension;
  answer["name"] = name && core::is_valid_utf8(*name) ? *name : std::string("Attachment");
  answer["size"] = bytes.size();
  return answer;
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
  const std::string extension = extension_of(path);
  if (!allowed_extension(*found, extension)) return fail("Choose a supported file type.");
  return attachment_answer(path, extension);
}

// The picture, sound and video files last dropped on the calling window, handed out once, each
// as pick_attachment answers it; other files, and files that cannot be read, are left out.
Result<Json> take_dropped_files(CommandCall& call) {
  Json answer = Json::array();
  if (!call.window) return answer;
  for (const auto& path : call.window->take_dropped_files()) {
    const std::string extension = extension_of(path);
    bool media = false;
    for (const auto& kind : attachment_kinds())
      media = media || ((kind.kind == "image" || kind.kind == "audio" || kind.kind == "video") &&
                        allowed_extension(kind, extension));
    if (!media) continue;
    auto file = attachment_answer(path, extension);
    if (file.ok()) answer.push_back(std::move(file).value());
  }
  return answer;
}

}  // namespace

void register_attachment_commands(CommandTable& table) {
  table.add("pick_attachment", CommandKind::Async, pick_attachment);
  table.add("take_dropped_files", CommandKind::Async, take_dropped_files);
}

}  // namespace veska::commands
