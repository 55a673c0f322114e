/*
 * Proposes a file name for a title, shows the save dialog and turns the answer into a token for
 * the chosen destination. Nothing is written here: the grant behind the token holds the path and,
 * for a file that already exists, the hash of its present content. The answer passes through
 * dialog_path_to_path, its folder is made canonical, and export_file_name settles the extension
 * before the destination is examined. The folder is kept in the editor state, where the next
 * dialog looks first.
 */
#include "commands/save_dialog.h"

#include <glib.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "commands/editor_state.h"
#include "commands/project_files.h"
#include "commands/registry.h"
#include "core/sha256.h"
#include "core/utf8.h"

namespace veska::commands {

using core::fail;

namespace {

// The first text is the kind a caller passes and also the extension used in the dialog filter and
// appended to names; the second is the filter's label.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kKinds{{
    {"vorxe", "Veska Orvane Project"},
    {"pdf", "Portable Document Format"},
    {"png", "PNG image"},
    {"jpg", "JPEG image"},
    {"svg", "SVG image"},
    {"zip", "ZIP archive"},
    {"mp4", "MP4 recording"},
    {"m4a", "MPEG-4 audio recording"},
    {"wav", "WAV audio recording"},
    {"ogg", "Ogg audio recording"},
    {"ogv", "Ogg video recording"},
    {"webp", "WebP image"},
    {"webm", "WebM recording"},
    {"json", "JSON"},
}};

// Extensions that name another kind of file: a name ending in one of them is not extended.
constexpr std::array<std::string_view, 12> kConflicting{
    "jpg", "pdf", "png", "svg", "mp4", "m4a", "ogg", "ogv", "webp", "webm", "json", "vorxe"};

// Changes A to Z and nothing else, so the bytes of multi-byte UTF-8 characters stay intact and the
// locale has no influence.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The Unicode White_Space property.
bool is_white_space(gunichar c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Text is valid UTF-8 here (it came from JSON or from sanitize_file_name).
std::string_view trim_white_space(std::string_view text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && is_white_space(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    // Steps back by a whole character: the last byte of a multi-byte space such as U+3000 means
    // nothing by itself.
    const char* last = g_utf8_find_prev_char(begin, end);
    if (!last || !is_white_space(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

bool is_replaced(gunichar c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string_view> save_kind_filter(std::string_view kind) {
  for (const auto& [name, filter] : kKinds)
    if (name == kind) return filter;
  return std::nullopt;
}

// The limit counts characters, not bytes, so 100 characters can take up to 400 bytes. A replaced
// character becomes a single "_" and counts as one.
std::string sanitize_file_name(std::string_view text, std::size_t limit) {
  std::string out;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t count = 0; p < end && count < limit; ++count) {
    const char* next = g_utf8_next_char(p);
    // Keeps the copied length and the next position inside the text if the last character
    // announces more bytes than remain.
    if (next > end) next = end;
    if (is_replaced(g_utf8_get_char(p)))
      out.push_back('_');
    else
      out.append(p, static_cast<std::size_t>(next - p));
    p = next;
  }
  return out;
}

std::string suggested_file_name(std::string_view title, std::string_view kind) {
  std::string_view text = trim_white_space(title);
  const std::string ending = "." + std::string(kind);
  // For kind "pdf", "Q1.pdf.pdf" shrinks to "Q1" and ends as "Q1.pdf". The comparison is exact, so
  // "Q1.PDF" becomes "Q1.PDF.pdf".
  while (text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending)
    text.remove_suffix(ending.size());
  // Trimmed again because removing an ending or cutting at 100 characters can expose a space:
  // "Plan .pdf" leaves "Plan ". The trimmed view points into a temporary string, so it has to be
  // copied within this statement.
  std::string name(trim_white_space(sanitize_file_name(text, 100)));
  if (name.empty()) name = "Presentation";
  return name + ending;
}

core::Result<std::filesystem::path> export_file_name(const std::filesystem::path& path,
                                                     std::string_view kind) {
  auto extension = path_extension(path);
  if (extension && !core::is_valid_utf8(*extension)) extension.reset();
  // Case is ignored here: for kind "pdf", "a.PDF" is returned as it stands. "a.png" is refused
  // below, while "v1.2" has the unlisted extension "2" and becomes "v1.2.pdf".
  if (extension && ascii_lower(*extension) == ascii_lower(kind)) return path;
  if (extension) {
    std::string lower = ascii_lower(*extension);
    for (auto conflicting : kConflicting)
      if (lower == conflicting)
        return fail("The selected format requires a file name ending in ." + std::string(kind) +
                    ".");
  }
  auto name = file_name_of(path);
  auto parent = parent_of(path);
  if (!name) return fail("Invalid file name.");
  std::filesystem::path extended =
      (parent ? *parent : std::filesystem::path()) / (*name + "." + std::string(kind));
  // The user entered the shorter name, so the dialog could not ask about replacing this one. lstat
  // does not follow links, so even a link that leads nowhere counts as an existing file.
  struct stat st {};
  if (::lstat(extended.c_str(), &st) == 0)
    return fail("The ." + std::string(kind) +
                " file already exists. Enter its full name so you can confirm replacement in the "
                "save dialog.");
  // ENOENT alone shows that the name is free; after another error that is unknown, so the save is
  // refused.
  if (errno != ENOENT) return fail(std::strerror(errno));
  return extended;
}

std::filesystem::path save_dialog_folder(EditorState& state) {
  std::error_code ec;
  // A lock that cannot be taken is no error here: the search goes on with the user's standard
  // folders.
  if (auto remembered = state.dialog_folder.lock(); remembered.ok()) {
    const auto& folder = **remembered;
    if (folder && std::filesystem::is_directory(*folder, ec)) return *folder;
  }
  // GLib reads the user's folders once per process (user-dirs.dirs); a Documents entry that names a
  // missing folder is passed over.
  for (const char* folder : {g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS), g_get_home_dir()})
    if (folder && *folder == '/' && std::filesystem::is_directory(folder, ec)) return folder;
  return {};
}

void remember_dialog_folder(EditorState& state, const std::filesystem::path& folder) {
  if (auto remembered = state.dialog_folder.lock(); remembered.ok()) **remembered = folder;
}

namespace {

Result<Json> pick_save(CommandCall& call) {
  VESKA_TRY(std::string kind, call.args.text("kind"));
  VESKA_TRY(std::string title, call.args.text("title"));
  auto filter = save_kind_filter(kind);
  if (!filter) return fail("Unknown presentation format.");
  auto& state = call.app.state<EditorState>();

  shell::SaveDialogOptions options;
  options.filters.push_back({std::string(*filter), {kind}});
  options.suggested_name = suggested_file_name(title, kind);
  options.folder = save_dialog_folder(state);
  VESKA_TRY(auto chosen, call.app.show_save_dialog(call.window.get(), options));
  // A dialog closed without a choice answers null, not an error.
  if (!chosen) return Json(nullptr);
  VESKA_TRY(auto path, dialog_path_to_path(*chosen));

  auto parent = parent_of(path);
  if (!parent) return fail("Choose a local directory.");
  std::error_code ec;
  // Resolves the folder alone: the file may not exist yet, and a link in the last component must
  // stay visible to the lstat below.
  auto folder = std::filesystem::canonical(*parent, ec);
  if (ec) return fail(ec.message());
  auto name = file_name_of(path);
  if (!name) return fail("Invalid file name.");
  // Comes before the extension is checked, so a refused name still brings the next dialog back to
  // this folder.
  remember_dialog_folder(state, folder);
  auto candidate = folder / *name;
  VESKA_TRY(auto destination, export_file_name(candidate, kind));

  std::optional<core::Sha256Digest> hash;
  // A differing destination means that an extension was appended, and export_file_name has just
  // found no file there, so the hash stays empty.
  if (destination == candidate) {
    struct stat st {};
    if (::lstat(destination.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode))
        return fail("Choose a regular file instead of a shortcut or folder.");
      // no_follow covers the time since lstat: a link put in place meanwhile is refused by the
      // system. The read limit applies as well, so a file above it cannot be chosen for
      // replacement.
      VESKA_TRY(std::string bytes, read_project_file(destination, /*no_follow=*/true));
      hash = core::sha256(bytes);
    } else if (errno != ENOENT) {
      return fail(std::strerror(errno));
    }
  }
  // The path is answered as JSON text and so must be valid UTF-8. Checking before grant_token
  // means that a refused path leaves no grant behind.
  auto text = core::path_text(destination);
  if (!text) return fail(kInvalidUtf8Path);
  VESKA_TRY(std::string token, grant_token(state, destination, hash));
  Json target = Json::object();
  target["format"] = kind;
  target["path"] = *text;
  target["token"] = token;
  return target;
}

}  // namespace

void register_save_dialog_commands(CommandTable& table) {
  table.add("pick_save", CommandKind::Async, pick_save);
}

}  // namespace veska::commands
