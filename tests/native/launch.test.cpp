#include "commands/launch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/temp.h"

namespace veska {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
  std::ofstream(path) << "PK";
}

class CurrentDirectory {
 public:
  explicit CurrentDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~CurrentDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST(LaunchProject, TakesTheFirstExistingProjectFileAmongTheArguments) {
  auto dir = core::TempDir::create().value();
  const fs::path d = dir.path();
  touch(d / "deck.vorxe");
  touch(d / "DECK2.VORXE");
  touch(d / "other.vorxe");
  touch(d / "old.vorxe.bak");
  touch(d / ".vorxe");
  touch(d / "program.vorxe");
  for (const char* near_miss : {"deck.vorx", "deck.vorxes", "vorxe"}) touch(d / near_miss);
  fs::create_directory(d / "folder.vorxe");
  fs::create_symlink(d / "deck.vorxe", d / "link.vorxe");
  fs::create_symlink(d / "gone.vorxe", d / "dangling.vorxe");
  fs::create_symlink(d / "folder.vorxe", d / "folder-link.vorxe");

  auto p = [&](const char* name) { return (d / name).string(); };
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no arguments", {"veska-orvane"}, std::nullopt},
      {"no arguments at all", {}, std::nullopt},
      {"missing file, then capitals",
       {"veska-orvane", p("missing.vorxe"), p("DECK2.VORXE")},
       p("DECK2.VORXE")},
      {"folder, .bak and bare .vorxe are skipped",
       {"veska-orvane", p("folder.vorxe"), p("old.vorxe.bak"), p(".vorxe")},
       std::nullopt},
      {"symbolic link to a file is taken as named",
       {"veska-orvane", p("link.vorxe")},
       p("link.vorxe")},
      {"dangling link and link to a folder are skipped",
       {"veska-orvane", p("dangling.vorxe"), p("folder-link.vorxe")},
       std::nullopt},
      {"two project files: the first",
       {"veska-orvane", p("deck.vorxe"), p("other.vorxe")},
       p("deck.vorxe")},
      {"program path ending in .vorxe is never taken", {p("program.vorxe")}, std::nullopt},
      {"program path skipped, next argument taken",
       {p("program.vorxe"), p("other.vorxe")},
       p("other.vorxe")},
      {"other arguments are ignored",
       {"veska-orvane", "--automation", p("deck.txt"), p("deck.vorxe")},
       p("deck.vorxe")},
      {"near misses", {"veska-orvane", p("deck.vorx"), p("deck.vorxes"), p("vorxe")}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto found = commands::find_launch_project(c.argv);
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->string(), *c.expected) << c.name;
    }
  }

  // A relative argument is taken against the current directory.
  CurrentDirectory cwd(d);
  auto relative = commands::find_launch_project({"veska-orvane", "deck.vorxe"});
  ASSERT_TRUE(relative.has_value());
  EXPECT_TRUE(relative->is_absolute());
  EXPECT_TRUE(fs::equivalent(*relative, d / "deck.vorxe"));
}

}  // namespace
}  // namespace veska
