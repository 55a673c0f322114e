// The recent-projects list: recording by token, listing, reopening by listed path only.
#include "commands/recent_projects.h"

#include <gtest/gtest.h>

#include "commands/project_files.h"
#include "core/sha256.h"
#include "support/file_helpers.h"
#include "support/zip_builder.h"

namespace veska::testing {
namespace {

// Drives the recent-project commands through a test app whose list lives in a JSON file in its
// config folder. A path is first turned into a grant token, and recording takes that token rather
// than the path. Tests then check the result twice, through the list command and in the stored
// file, and may write that file directly to stage odd contents. Reopening goes the other way: a
// listed path goes in and a new token comes out.
struct RecentFixture : FileTestApp {
  fs::path list_file = config / "recent-documents.json";
  fs::path projects = root.path() / "projects";

  std::string grant_for(const fs::path& path) {
    return commands::grant_token(*state, path, std::nullopt).value();
  }
  commands::Answer record(const fs::path& path) {
    return call("record_recent_project", {{"token", grant_for(path)}});
  }
  // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
  // method that returns one.
  Json list() {
    auto answer = call("list_recent_projects");
    EXPECT_TRUE(answer.ok) << answer.error;
    return answer.value;
  }
};

TEST(RecentProjects, RecordsNewestFirstWithoutDuplicatesAndKeepsTen) {
  RecentFixture t;
  EXPECT_EQ(t.list(), Json::array());
  ASSERT_TRUE(t.record("/p/a.vorxe").ok);
  // The match is byte for byte, so indentation and the lack of a final newline are part of the
  // expected format.
  EXPECT_EQ(read_file(t.list_file), "{\n  \"paths\": [\n    \"/p/a.vorxe\"\n  ]\n}");
  ASSERT_TRUE(t.record("/p/b.vorxe").ok);
  // The same file written another way moves to the front; it is not listed twice.
  ASSERT_TRUE(t.record("/p//./a.vorxe/").ok);
  // The newest spelling replaces the old one and is stored as given, extra slashes included.
  EXPECT_EQ(t.list(), Json({"/p//./a.vorxe/", "/p/b.vorxe"}));

  // Two entries plus ten new ones make twelve, so the cap of ten drops the two oldest.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(t.record("/p/n" + std::to_string(i) + ".vorxe").ok);
  Json listed = t.list();
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(listed.front(), "/p/n9.vorxe");
  EXPECT_EQ(listed.back(), "/p/n0.vorxe");  // a and b were pushed out
}

TEST(RecentProjects, HandEditedFiles) {
  RecentFixture t;
  Json twelve = Json::array();
  for (int i = 0; i < 12; ++i) twelve.push_back("/q/" + std::to_string(i) + ".vorxe");
  write_file(t.list_file, Json({{"paths", twelve}, {"other", 1}}).dump());
  EXPECT_EQ(t.list().size(), 10u);
  ASSERT_TRUE(t.record("/q/new.vorxe").ok);
  Json stored = Json::parse(read_file(t.list_file));
  EXPECT_EQ(stored.size(), 1u);  // only "paths" is kept
  EXPECT_EQ(stored["paths"].size(), 10u);
  EXPECT_EQ(stored["paths"][0], "/q/new.vorxe");
  // The new path takes slot 0 and /q/0 to /q/8 fill slots 1 to 9, so /q/9 to /q/11 fall off.
  EXPECT_EQ(stored["paths"][9], "/q/8.vorxe");

  // A missing key counts as an empty list, while an explicit null is an error below.
  write_file(t.list_file, "{}");
  EXPECT_EQ(t.list(), Json::array());

  struct Case {
    std::string text, error;
  } damaged[] = {
      {R"({"paths":"a.vorxe"})", "invalid type: string \"a.vorxe\", expected a sequence"},
      {R"({"paths":null})", "invalid type: null, expected a sequence"},
      {R"({"paths":["/a.vorxe",3]})", "invalid type: integer `3`, expected a string"},
      {"[]", "Expected a JSON object for settings."},
  };
  for (const auto& c : damaged) {
    write_file(t.list_file, c.text);
    EXPECT_EQ(t.call("list_recent_projects").error, c.error) << c.text;
    EXPECT_EQ(t.record("/q/x.vorxe").error, c.error) << c.text;
    EXPECT_EQ(read_file(t.list_file), c.text);  // never overwritten while unreadable
  }
  // A token of no grant changes nothing.
  write_file(t.list_file, "{\"paths\":[]}");
  EXPECT_EQ(t.call("record_recent_project", {{"token", "nope"}}).error,
            "Choose a project in the file dialog first.");
  // Even a rewrite of the same empty list would show here, since saved files are indented and this
  // text is compact.
  EXPECT_EQ(read_file(t.list_file), "{\"paths\":[]}");
}

TEST(RecentProjects, OpenOnlyListedPathsThatStillLeadThere) {
  RecentFixture t;
  const auto real = t.projects / "real";
  write_file(real / "Deck.vorxe", minimal_package());
  write_file(real / "notes.zip", minimal_package());
  // Only the folder is made canonical, because fs::canonical fails on a path that does not exist,
  // as with gone.vorxe below.
  const auto deck = (fs::canonical(real) / "Deck.vorxe").string();
  const auto zip = (fs::canonical(real) / "notes.zip").string();
  const auto gone = (fs::canonical(real) / "gone.vorxe").string();
  const auto moved_folder = fs::canonical(t.projects).string() + "/moved";
  fs::create_directories(moved_folder);
  write_file(fs::path(moved_folder) / "Deck.vorxe", minimal_package());
  // Recording must come before the folder is swapped for a link, so that the listed path dates
  // from when it was a real directory.
  for (const auto& p : {moved_folder + "/Deck.vorxe", gone, zip, deck}) ASSERT_TRUE(t.record(p).ok);
  // The folder on the way is now a symbolic link to another place.
  fs::remove_all(moved_folder);
  // The link target also holds a Deck.vorxe, so the old path still reaches a valid project and
  // only the changed location can cause the refusal.
  fs::create_symlink(real, moved_folder);

  auto opened = t.call("open_recent_project", {{"path", deck}});
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(opened.value["path"], deck);
  EXPECT_EQ(commands::lookup_grant(*t.state, opened.value["token"])->path, fs::path(deck));

  struct Case {
    std::string path, error;
  } cases[] = {
      {(fs::canonical(real) / "unlisted.vorxe").string(),
       "Choose a project from the recent files list."},
      {gone, "No such file or directory"},
      {zip, "Choose a Veska Orvane project (.vorxe)."},
      {moved_folder + "/Deck.vorxe",
       "The project location changed. Open it using the file dialog."},
  };
  // The zip has the same bytes as the deck, so its refusal rests on the file name.
  for (const auto& c : cases)
    EXPECT_EQ(t.call("open_recent_project", {{"path", c.path}}).error, c.error) << c.path;
  EXPECT_EQ(t.list().size(), 4u);  // failures remove nothing
}

}  // namespace
}  // namespace veska::testing
