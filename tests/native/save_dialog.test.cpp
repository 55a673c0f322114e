// pick_save (kinds, proposed names, checks after the dialog) and pick_attachment.
#include "commands/save_dialog.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "commands/project_files.h"
#include "core/base64.h"
#include "core/sha256.h"
#include "support/file_helpers.h"

namespace veska::testing {
namespace {

// Checks how a save or attachment choice turns into a file name, a start folder, a grant or a
// refusal. The first tests call the naming functions directly; the others queue dialog answers in
// a test application, run the command and look at both its answer and the dialog it requested. An
// accepted save path is registered as a grant under a token, and a refused one must leave the
// grants unchanged. The last test takes files dropped on a window, with no dialog involved.
TEST(SaveFileNames, KindsAndSuggestedNames) {
  struct Kind {
    const char* kind;
    const char* filter;
  } kinds[] = {{"vorxe", "Veska Orvane Project"},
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
               {"json", "JSON"}};
  for (const auto& k : kinds) EXPECT_EQ(commands::save_kind_filter(k.kind), k.filter) << k.kind;
  // Kinds match exactly: another spelling, capitals, an empty text or a trailing space all find no
  // filter.
  for (const char* not_kind : {"jpeg", "PNG", "", "vorxe "})
    EXPECT_FALSE(commands::save_kind_filter(not_kind)) << not_kind;

  // Outer white space goes, forbidden and control characters become underscores, one matching
  // ending is removed, the rest is cut to 100 characters and the ending is added. "Talk.pdf.pdf"
  // therefore loses one ending and regains it, while "Talk.PDF" keeps its capitals as part of the
  // name. The limit counts characters, not bytes: 99 x and one two-byte é fit. A name left empty
  // becomes "Presentation".
  struct Name {
    std::string title, kind, expected;
  } names[] = {
      {"  Q3: plan/final  ", "vorxe", "Q3_ plan_final.vorxe"},
      {"   ", "vorxe", "Presentation.vorxe"},
      {"export.pdf", "pdf", "export.pdf"},
      {"Talk.pdf.pdf", "pdf", "Talk.pdf"},
      {"Talk.PDF", "pdf", "Talk.PDF.pdf"},
      {std::string(150, 'a') + ".png", "png", std::string(100, 'a') + ".png"},
      {"\u2003Čaša \"5\" <a|b>*?\\\t\x7f\u0085\u00a0", "json", "Čaša _5_ _a_b______.json"},
      {std::string(99, 'x') + "\u00e9\u00e9", "vorxe", std::string(99, 'x') + "\u00e9.vorxe"},
      {".vorxe", "vorxe", "Presentation.vorxe"},
  };
  for (const auto& n : names)
    EXPECT_EQ(commands::suggested_file_name(n.title, n.kind), n.expected) << n.title;
  // The literal is split because a hex escape would otherwise take in the following c. With a
  // limit of 2, "a:" is kept and its colon replaced.
  EXPECT_EQ(commands::sanitize_file_name("a:b\x01"
                                         "c",
                                         2),
            "a_");
}

TEST(SaveFileNames, ExportFileNameExtendsOrRefuses) {
  // The temporary folder belongs to this object, so it has to outlive the cases that use its path.
  auto dir = make_temp_dir();
  const auto d = dir.path();
  // Lets the name "taken" grow into a file that already exists. That is refused, because the
  // dialog asked about "taken" and never about replacing "taken.vorxe".
  write_file(d / "taken.vorxe", "x");
  // An ending that fits is kept in whatever letter case it was typed. Endings such as .old and
  // .jpeg are treated as part of the name and extended, whereas the .pdf, .png and .JPG rows name
  // a different format and are refused.
  struct Case {
    fs::path path;
    std::string kind;
    std::string expected;  // a path (starting with "/") or an error text
  } cases[] = {
      {d / "Slides.PNG", "png", (d / "Slides.PNG").string()},
      {d / "deck", "vorxe", (d / "deck.vorxe").string()},
      {d / "notes.old", "vorxe", (d / "notes.old.vorxe").string()},
      {d / "deck.zip", "png", (d / "deck.zip.png").string()},
      {d / "deck.pdf", "vorxe", "The selected format requires a file name ending in .vorxe."},
      {d / "deck.png", "zip", "The selected format requires a file name ending in .zip."},
      {d / "deck.JPG", "png", "The selected format requires a file name ending in .png."},
      {d / "deck.jpeg", "png", (d / "deck.jpeg.png").string()},
      {d / "taken", "vorxe",
       "The .vorxe file already exists. Enter its full name so you can confirm replacement in the "
       "save dialog."},
  };
  for (const auto& c : cases) {
    auto result = commands::export_file_name(c.path, c.kind);
    EXPECT_EQ(result.ok() ? result->string() : result.error(), c.expected) << c.path;
  }
}

// Each answer is checked after the dialog closes, because the user can type a path that the filter
// would not have offered.
TEST(PickSave, DialogAnswersBecomeGrants) {
  FileTestApp t;
  const auto folder = t.root.path() / "out";
  write_file(folder / "existing.vorxe", "previous bytes");
  fs::create_directories(folder / "folder.vorxe");
  fs::create_symlink(folder / "existing.vorxe", folder / "link.vorxe");
  write_file(folder / "big.vorxe", "");
  // One byte over 268435456. Resizing sets the length without the test having to write that much
  // data.
  fs::resize_file(folder / "big.vorxe", 268435457);
  fs::create_symlink(folder, t.root.path() / "via-link");
  // Grants hold resolved paths, so the expected ones are resolved as well; this also covers a
  // temporary folder that is itself reached through a link.
  const auto real = fs::canonical(folder);

  // An unknown kind is refused before any dialog.
  EXPECT_EQ(t.call("pick_save", {{"kind", "jpeg"}, {"title", "x"}}).error,
            "Unknown presentation format.");
  // No dialog was recorded, so the kind was checked first.
  EXPECT_TRUE(t.app.save_dialogs.empty());
  // Cancelled: null, nothing registered; the dialog got the kind's filter and the proposed name.
  auto cancelled = t.call("pick_save", {{"kind", "pdf"}, {"title", "Report.pdf"}});
  EXPECT_TRUE(cancelled.ok && cancelled.value.is_null());
  ASSERT_EQ(t.app.save_dialogs.size(), 1u);
  EXPECT_EQ(t.app.save_dialogs[0].suggested_name, "Report.pdf");
  EXPECT_EQ(t.app.save_dialogs[0].filters[0].name, "Portable Document Format");
  EXPECT_EQ(t.app.save_dialogs[0].filters[0].extensions, std::vector<std::string>{"pdf"});
  EXPECT_TRUE(t.state->grants.lock().value()->empty());

  // A text starting with a slash is the expected path, and anything else is the expected error.
  // The second row goes through a linked folder and is accepted under its real path, while
  // link.vorxe is refused because the file itself is a link.
  struct Case {
    fs::path answer;
    std::string path_or_error;
    bool hashed = false;
  } cases[] = {
      {folder / "new", (real / "new.vorxe").string()},
      {t.root.path() / "via-link" / "existing.vorxe", (real / "existing.vorxe").string(), true},
      {folder / "existing",
       "The .vorxe file already exists. Enter its full name so you can confirm replacement in the "
       "save dialog."},
      {folder / "folder.vorxe", "Choose a regular file instead of a shortcut or folder."},
      {folder / "link.vorxe", "Choose a regular file instead of a shortcut or folder."},
      {folder / "big.vorxe", "This build supports projects up to 256 MB."},
      {folder / "deck.pdf", "The selected format requires a file name ending in .vorxe."},
      {t.root.path() / "missing-folder" / "x.vorxe", "No such file or directory"},
      {"/", "Choose a local directory."},
  };
  for (const auto& c : cases) {
    // Earlier rows may have left grants, so the count is compared with the one just before this
    // call.
    std::size_t grants_before = t.state->grants.lock().value()->size();
    t.app.save_answers.push_back(std::optional<fs::path>(c.answer));
    auto answer = t.call("pick_save", {{"kind", "vorxe"}, {"title", "Deck"}});
    if (c.path_or_error.front() != '/') {
      EXPECT_EQ(answer.error, c.path_or_error) << c.answer;
      EXPECT_EQ(t.state->grants.lock().value()->size(), grants_before) << c.answer;
      // A refused answer has no token, so the checks below do not apply.
      continue;
    }
    ASSERT_TRUE(answer.ok) << c.answer << ": " << answer.error;
    // The token cannot be known in advance and is copied from the answer. The comparison still
    // proves the other two values and that no further field is present.
    EXPECT_EQ(
        answer.value,
        Json({{"format", "vorxe"}, {"path", c.path_or_error}, {"token", answer.value["token"]}}));
    auto grant = commands::lookup_grant(*t.state, answer.value["token"]);
    EXPECT_EQ(grant->path, fs::path(c.path_or_error));
    // Only a file that existed when it was chosen has a hash; the new name has none.
    EXPECT_EQ(grant->hash.has_value(), c.hashed) << c.answer;
    if (c.hashed) {
      // The hash is that of the content before saving, which ties the grant to the file as it was
      // when chosen.
      EXPECT_EQ(grant->hash, core::sha256("previous bytes"));
    }
  }
}

// Save dialogs start where the student last worked in this session, never in the program's working
// folder: the folder of the project last opened or saved (both record it in the recent list), or
// the folder last chosen in a save dialog, whichever came last; before either (or once that folder
// is gone), the documents folder or home.
TEST(PickSave, DialogStartsInTheFolderLastUsed) {
  FileTestApp t;
  const auto projects = t.root.path() / "projects";
  const auto exports = t.root.path() / "exports";
  write_file(projects / "deck.vorxe", "bytes");
  fs::create_directories(exports);
  // With no answer queued the dialog counts as cancelled, so asking for the start folder does not
  // itself change which folder was last used.
  auto started = [&] {
    EXPECT_TRUE(t.call("pick_save", {{"kind", "pdf"}, {"title", "Deck"}}).ok);
    return t.app.save_dialogs.back().folder;
  };

  const auto first = started();
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // GLib returns null when no documents folder is set, so the pointer is tested before a path is
  // built from it.
  EXPECT_TRUE(first == fs::path(g_get_home_dir()) || (documents && first == fs::path(documents)))
      << first;
  EXPECT_TRUE(fs::is_directory(first));

  // The grant is made directly, without an open dialog. Recording it as a recent project is what
  // moves the start folder.
  auto token = commands::grant_token(*t.state, projects / "deck.vorxe", std::nullopt).value();
  ASSERT_TRUE(t.call("record_recent_project", {{"token", token}}).ok);
  EXPECT_EQ(started(), projects) << "the opened project's folder";

  t.app.save_answers.push_back(std::optional<fs::path>(exports / "deck.pdf"));
  ASSERT_TRUE(t.call("pick_save", {{"kind", "pdf"}, {"title", "Deck"}}).ok);
  // The chosen folder is remembered in resolved form, hence the canonical path.
  EXPECT_EQ(started(), fs::canonical(exports)) << "the folder chosen last";
  // A refused answer (another kind's ending) still names the folder the student went to.
  t.app.save_answers.push_back(std::optional<fs::path>(projects / "deck.png"));
  EXPECT_FALSE(t.call("pick_save", {{"kind", "pdf"}, {"title", "Deck"}}).ok);
  EXPECT_EQ(started(), fs::canonical(projects));

  fs::remove_all(projects);
  // The fallback is the very first folder, not the exports folder used earlier: only the latest
  // choice is remembered.
  EXPECT_EQ(started(), first) << "a folder removed meanwhile is passed over";
}

// Covers the kind check, the filters offered and the check of the chosen file, which is repeated
// after the dialog.
TEST(PickAttachment, KindsExtensionsAndAnswer) {
  FileTestApp t;
  const auto folder = t.root.path() / "media";
  write_file(folder / "Logo.PNG", "png bytes");
  write_file(folder / "clip.mov", "mov");
  write_file(folder / "README", "text");

  EXPECT_EQ(t.call("pick_attachment", {{"kind", "picture"}}).error, "Unknown attachment type.");
  // As with saving, an unknown kind is refused before a dialog appears.
  EXPECT_TRUE(t.app.open_dialogs.empty());
  EXPECT_EQ(t.call("pick_attachment", {{"kind", "image"}}).value, nullptr);  // cancelled
  EXPECT_EQ(t.app.open_dialogs.back().filters[0].name, "Images");
  EXPECT_EQ(t.app.open_dialogs.back().filters[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "gif", "svg", "bmp"}));

  t.app.open_answers.push_back(std::optional<fs::path>(folder / "Logo.PNG"));
  auto image = t.call("pick_attachment", {{"kind", "image"}});
  ASSERT_TRUE(image.ok) << image.error;
  // The extension is given in lower case while the name keeps its spelling. The size of 9 counts
  // the raw bytes, not the longer Base64 text.
  EXPECT_EQ(image.value, Json({{"bytesBase64", core::base64_encode("png bytes")},
                               {"extension", "png"},
                               {"name", "Logo.PNG"},
                               {"size", 9}}));

  t.app.open_answers.push_back(std::optional<fs::path>(folder / "clip.mov"));
  // A video file chosen for the audio kind is refused by its extension, even though the dialog
  // returned it.
  EXPECT_EQ(t.call("pick_attachment", {{"kind", "audio"}}).error, "Choose a supported file type.");
  t.app.open_answers.push_back(std::optional<fs::path>(folder / "README"));
  auto any = t.call("pick_attachment", {{"kind", "file"}});
  ASSERT_TRUE(any.ok) << any.error;
  // The kind "file" accepts a name without an extension and reports it as empty text; its dialog
  // also has no filters.
  EXPECT_EQ(any.value["extension"], "");
  EXPECT_TRUE(t.app.open_dialogs.back().filters.empty());

  write_file(folder / "huge.mp4", "");
  // One byte over the limit of 268435456, so the refusal must come from the size and not from the
  // mp4 ending.
  fs::resize_file(folder / "huge.mp4", 268435457);
  t.app.open_answers.push_back(std::optional<fs::path>(folder / "huge.mp4"));
  EXPECT_EQ(t.call("pick_attachment", {{"kind", "video"}}).error,
            "This build supports projects up to 256 MB.");
}

// Dropped files are kept per window and handed out once, so both the caller and the number of
// calls matter.
TEST(TakeDroppedFiles, MediaFilesOfTheCallingWindowOnce) {
  FileTestApp t;
  const auto folder = t.root.path() / "dropped";
  write_file(folder / "Logo.PNG", "png bytes");
  write_file(folder / "tone.mp3", "mp3");
  write_file(folder / "notes.txt", "text");
  EXPECT_EQ(t.call("take_dropped_files").value, Json::array());  // nothing dropped
  auto main = t.app.fake_window("main");
  ASSERT_NE(main, nullptr);
  // A text file and a path that does not exist stand between the two media files, to show that
  // they are skipped without failing the whole call.
  main->dropped = {folder / "Logo.PNG", folder / "notes.txt", folder / "missing.jpg", folder / "tone.mp3"};
  auto other = t.app.create_window(shell::WindowConfig{.label = "orvane-preview"});
  ASSERT_TRUE(other.ok());

  // Another window has none; the dropping window gets its pictures and sounds, once.
  EXPECT_EQ(call_command(t.table, t.app, "orvane-preview", "take_dropped_files").value, Json::array());
  auto taken = t.call("take_dropped_files");
  ASSERT_TRUE(taken.ok) << taken.error;
  // The two remaining files come back in the order they were dropped, in the same form as a picked
  // attachment.
  EXPECT_EQ(taken.value, Json::array({Json{{"bytesBase64", core::base64_encode("png bytes")},
                                           {"extension", "png"},
                                           {"name", "Logo.PNG"},
                                           {"size", 9}},
                                      Json{{"bytesBase64", core::base64_encode("mp3")},
                                           {"extension", "mp3"},
                                           {"name", "tone.mp3"},
                                           {"size", 3}}}));
  // The first call emptied the list, so the same drop cannot be inserted twice.
  EXPECT_EQ(t.call("take_dropped_files").value, Json::array());
}

}  // namespace
}  // namespace veska::testing
