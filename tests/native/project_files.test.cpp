// Project files: package validation (shared archive corpus and built archives), opening through
// the dialog, the launch file and grants, writing through grants, and entry inflation.
#include "commands/project_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include <limits>
#include <regex>

#include "commands/package_entry.h"
#include "commands/package_zip.h"
#include "core/base64.h"
#include "core/byte_source.h"
#include "core/sha256.h"
#include "support/file_helpers.h"
#include "support/zip_builder.h"

namespace veska::testing {
namespace {

using commands::validate_package;

const fs::path kCorpus = fs::path(VESKA_SOURCE_DIR) / "tests" / "fixtures" / "zip";

Json corpus_cases() {
  std::ifstream in(kCorpus / "cases.json");
  if (!in) return Json();
  return Json::parse(in)["cases"];
}

// The bytes of a binary answer member (a project's package) as text; empty when not binary.
std::string binary_text(const Json& value) {
  if (!value.is_binary()) return {};
  return std::string(value.get_binary().begin(), value.get_binary().end());
}

Json binary_of(std::string_view bytes) {
  return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool is_reader_text(const std::string& error) {
  return error.rfind("invalid Zip archive: ", 0) == 0 ||
         error.rfind("unsupported Zip archive: ", 0) == 0;
}

// ---- validation ----

TEST(ValidatePackage, SharedCorpusOfHostileArchives) {
  Json cases = corpus_cases();
  if (cases.is_null()) GTEST_SKIP() << "no archive corpus in " << kCorpus;
  for (const auto& c : cases) {
    const std::string name = c["name"];
    const Json& expected = c["native"]["validate"];
    auto status = validate_package(read_file(kCorpus / name));
    if (expected.is_null()) continue;  // left to the reader: any outcome, but no crash
    if (expected == "ok") {
      EXPECT_TRUE(status.ok()) << name << ": " << status.error();
    } else if (expected == "reader-error") {
      EXPECT_FALSE(status.ok()) << name;
      EXPECT_TRUE(is_reader_text(status.error())) << name << ": " << status.error();
    } else {
      EXPECT_EQ(status.ok() ? "ok" : status.error(), expected.get<std::string>()) << name;
    }
  }
}

TEST(ValidatePackage, Zip64RecordsAndDeclaredExpansion) {
  // ZIP64 end record and extra fields are read.
  std::vector<ZipItem> wide{{"media/a.bin", "abc", 0, 0, std::nullopt, true}};
  EXPECT_TRUE(validate_package(minimal_package(wide, {.zip64_end = true})).ok());

  const std::uint64_t required = 3 + 14 + 3;  // what minimal_package's three entries hold
  struct Case {
    std::string name;
    std::vector<ZipItem> extra;
    const char* error;
  } cases[] = {
      {"exactly 256 MiB declared", {{"a", "", 0, 0, 268435456 - required}}, nullptr},
      {"one byte more",
       {{"a", "", 0, 0, 268435456 - required + 1}},
       "The expanded archive is too large."},
      {"ZIP64 size of a terabyte",
       {{"a", "", 0, 0, 1ull << 40, true}},
       "The expanded archive is too large."},
      // Sizes that would wrap a 64-bit sum saturate instead.
      {"sum past 2^64",
       {{"a", "", 0, 0, std::numeric_limits<std::uint64_t>::max(), true},
        {"b", "", 0, 0, std::numeric_limits<std::uint64_t>::max(), true}},
       "The expanded archive is too large."},
      {"encrypted entry",
       {{"secret", "xx", 0, 1}},
       "unsupported Zip archive: encrypted files are not supported"},
      {"name with .. is the pages' business", {{"../evil", "x"}}, nullptr},
  };
  for (const auto& c : cases) {
    auto status = validate_package(minimal_package(c.extra));
    if (!c.error) {
      EXPECT_TRUE(status.ok()) << c.name << ": " << status.error();
    } else {
      EXPECT_EQ(status.ok() ? "ok" : status.error(), c.error) << c.name;
    }
  }
  // A required name reached through ".." is not the required entry.
  auto sneaky = build_zip({{"x/../manifest.json", "{}"},
                           {"presentation.json", "{}"},
                           {"creation-evidence.json", "{}"}});
  EXPECT_EQ(validate_package(sneaky).error(), "Veska Orvane project is missing manifest.json.");
}

// ---- opening ----

TEST(OpenProject, ReadsValidatesHashesAndGrants) {
  FileTestApp t;
  const auto folder = t.root.path() / "talks";
  const std::string package = minimal_package();
  write_file(folder / "Deck.VORXE", package);
  fs::create_symlink(folder / "Deck.VORXE", folder / "link-without-extension");

  auto target = commands::open_project_at(*t.state, folder / "." / "link-without-extension");
  ASSERT_TRUE(target.ok()) << target.error();
  EXPECT_EQ((*target)["path"], (fs::canonical(folder) / "Deck.VORXE").string());
  EXPECT_EQ(binary_text((*target)["packageBase64"]), package);
  const std::string token = (*target)["token"];
  EXPECT_TRUE(std::regex_match(
      token, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  auto grant = commands::lookup_grant(*t.state, token);
  ASSERT_TRUE(grant.ok());
  EXPECT_EQ(grant->hash, core::sha256(package));
  // Opening again makes a second, independent grant.
  EXPECT_NE((*commands::open_project_at(*t.state, folder / "Deck.VORXE"))["token"], token);

  // The content entry's digest comes with the place of the bytes it was taken of, where the entry
  // is stored as it is; a compressed one is left to the page.
  const std::string entry = "{\"slides\":[]}\n";
  const Json& content = (*target)["storedContent"];
  EXPECT_EQ(package.substr(content["offset"].get<std::size_t>(), content["size"].get<std::size_t>()), entry);
  EXPECT_EQ(content["sha256"], core::to_hex(core::sha256(entry)));
  write_file(folder / "packed.vorxe",
             build_zip({{"manifest.json", "{}\n"},
                        {"presentation.json", deflate_raw(entry), 8, 0, entry.size()},
                        {"creation-evidence.json", "{}\n"}}));
  auto packed = commands::open_project_at(*t.state, folder / "packed.vorxe");
  ASSERT_TRUE(packed.ok()) << packed.error();
  EXPECT_FALSE(packed->contains("storedContent"));

  write_file(folder / "notes.zip", package);
  fs::create_symlink(folder / "notes.zip", folder / "alias.vorxe");
  fs::create_directories(folder / "dir.vorxe");
  write_file(folder / "broken.vorxe", "not a zip at all, but long enough to search");
  struct Case {
    fs::path path;
    std::string error;
  } cases[] = {
      {folder / "alias.vorxe", "Choose a Veska Orvane project (.vorxe)."},  // the target is tested
      {folder / "missing.vorxe", "No such file or directory"},
      {folder / "dir.vorxe", "Is a directory"},
      {folder / "broken.vorxe", "invalid Zip archive: could not find central directory end"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(commands::open_project_at(*t.state, c.path).error(), c.error) << c.path;
}

TEST(OpenProject, SizeLimitOnSparseFiles) {
  auto dir = make_temp_dir();
  const auto file = dir.path() / "big.vorxe";
  write_file(file, "");
  fs::resize_file(file, 268435456);
  auto exact = commands::read_project_file(file);
  ASSERT_TRUE(exact.ok()) << exact.error();
  EXPECT_EQ(exact->size(), 268435456u);
  fs::resize_file(file, 268435457);
  EXPECT_EQ(commands::read_project_file(file).error(),
            "This build supports projects up to 256 MB.");
  commands::EditorState state;
  EXPECT_EQ(commands::open_project_at(state, file).error(),
            "This build supports projects up to 256 MB.");
  EXPECT_TRUE(state.grants.lock().value()->empty());
}

TEST(OpenProject, PickProjectDialogAndUrls) {
  FileTestApp t;
  const auto file = t.root.path() / "My Talk.vorxe";
  write_file(file, minimal_package());

  auto cancelled = t.call("pick_project");  // the fake dialog answers "cancelled" by default
  ASSERT_TRUE(cancelled.ok);
  EXPECT_EQ(cancelled.value, nullptr);
  EXPECT_TRUE(t.state->grants.lock().value()->empty());
  ASSERT_EQ(t.app.open_dialogs.size(), 1u);
  ASSERT_EQ(t.app.open_dialogs[0].filters.size(), 1u);
  EXPECT_EQ(t.app.open_dialogs[0].filters[0].name, "Veska Orvane Project");
  EXPECT_EQ(t.app.open_dialogs[0].filters[0].extensions, std::vector<std::string>{"vorxe"});

  const std::string url_path = (fs::canonical(t.root.path()) / "My%20Talk.vorxe").string();
  struct Case {
    std::string answer, error;  // empty error: opens the file
  } cases[] = {
      {file.string(), ""},
      {"file://" + url_path, ""},
      {"file://localhost" + url_path, ""},
      {"file://elsewhere" + url_path, "URL is not a valid path"},
      {"https://example.org/My%20Talk.vorxe", "URL is not a valid path"},
  };
  for (const auto& c : cases) {
    t.app.open_answers.push_back(std::optional<fs::path>(c.answer));
    auto answer = t.call("pick_project");
    if (c.error.empty()) {
      ASSERT_TRUE(answer.ok) << c.answer << ": " << answer.error;
      EXPECT_EQ(answer.value["path"], fs::canonical(file).string());
      EXPECT_EQ(answer.value.size(), 4u);  // the package, its path, its token, the content digest
    } else {
      EXPECT_EQ(answer.error, c.error) << c.answer;
    }
  }
}

TEST(OpenProject, LaunchFileIsTakenOnce) {
  FileTestApp t;
  EXPECT_EQ(t.call("launch_project").value, nullptr);
  const auto file = t.root.path() / "launch.vorxe";
  write_file(file, minimal_package());
  *t.state->launch_path.lock().value() = file;
  auto first = t.call("launch_project");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value["path"], fs::canonical(file).string());
  EXPECT_EQ(t.call("launch_project").value, nullptr);

  // A failed open consumes the launch file too.
  *t.state->launch_path.lock().value() = t.root.path() / "gone.vorxe";
  EXPECT_EQ(t.call("launch_project").error, "No such file or directory");
  auto again = t.call("launch_project");
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.value, nullptr);
}

// Read ahead at start, the launch project answers the page as the command itself would: the
// package and a grant that saves over it, or the same error for a file that is not a project,
// once; and nothing is read ahead without a launch file.
TEST(OpenProject, LaunchFileReadAheadAnswersLikeTheCommand) {
  FileTestApp t;
  commands::read_launch_project_early(*t.state);
  EXPECT_EQ(t.call("launch_project").value, nullptr);

  const auto file = t.root.path() / "early.vorxe";
  const std::string package = minimal_package();
  write_file(file, package);
  *t.state->launch_path.lock().value() = file;
  commands::read_launch_project_early(*t.state);
  auto first = t.call("launch_project");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value["path"], fs::canonical(file).string());
  EXPECT_EQ(binary_text(first.value["packageBase64"]), package);
  EXPECT_EQ(t.call("launch_project").value, nullptr);
  const std::string saved = minimal_package({{"g", "7"}});
  ASSERT_TRUE(t.call("write_project", {{"token", first.value["token"]},
                                       {"bytesBase64", core::base64_encode(saved)}})
                  .ok);
  EXPECT_EQ(read_file(file), saved);

  const auto damaged = t.root.path() / "damaged.vorxe";
  write_file(damaged, package.substr(0, package.size() / 2));
  *t.state->launch_path.lock().value() = damaged;
  auto direct = t.call("launch_project");
  ASSERT_FALSE(direct.ok);
  *t.state->launch_path.lock().value() = damaged;
  commands::read_launch_project_early(*t.state);
  auto early = t.call("launch_project");
  EXPECT_FALSE(early.ok);
  EXPECT_EQ(early.error, direct.error);
  EXPECT_EQ(t.call("launch_project").value, nullptr);
}

// ---- writing through grants ----

struct WriteFixture : FileTestApp {
  fs::path folder = root.path() / "work";
  WriteFixture() { fs::create_directories(folder); }

  // A grant as pick_save or an open would make it.
  std::string grant(const fs::path& path) {
    std::optional<core::Sha256Digest> hash;
    if (fs::is_regular_file(path)) hash = core::sha256(read_file(path));
    return commands::grant_token(*state, path, hash).value();
  }
  commands::Answer write(const std::string& token, std::string_view bytes) {
    return call("write_project", {{"token", token}, {"bytesBase64", core::base64_encode(bytes)}});
  }
  // Bytes as the large-payload channel hands them over: a binary value, not Base64 text.
  commands::Answer write_bytes(const std::string& token, std::string_view bytes) {
    return call("write_project", {{"token", token}, {"bytesBase64", binary_of(bytes)}});
  }
};

TEST(WriteProject, BytesHandedOverAsTheyAreAreCheckedAndWrittenLikeText) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const std::string token = t.grant(file);
  const std::string v1 = minimal_package(), v2 = minimal_package({{"media/a.txt", "two"}});

  ASSERT_TRUE(t.write_bytes(token, v1).ok);
  EXPECT_EQ(read_file(file), v1);
  ASSERT_TRUE(t.write(token, v2).ok);  // text and bytes share the grant's hash
  ASSERT_TRUE(t.write_bytes(token, v1).ok);
  EXPECT_EQ(read_file(file), v1);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), v2);
  EXPECT_EQ(commands::lookup_grant(*t.state, token)->hash, core::sha256(v1));

  // A damaged package is refused and changes nothing; bytes for another kind of file (an
  // export) are written as they are.
  auto damaged = t.write_bytes(token, v2.substr(0, v2.size() - 9));
  EXPECT_FALSE(damaged.ok);
  EXPECT_TRUE(is_reader_text(damaged.error)) << damaged.error;
  EXPECT_EQ(read_file(file), v1);
  const auto pdf = t.folder / "talk.pdf";
  const std::string raw("%PDF-\0\xff\x01 not text", 20);
  ASSERT_TRUE(t.write_bytes(t.grant(pdf), raw).ok);
  EXPECT_EQ(read_file(pdf), raw);
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());
}

// A memfd holding `bytes` with the given seals, as the web process hands a save over.
int memfd_with(std::string_view bytes, int seals) {
  int fd = memfd_create("test-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  if (seals) {
    EXPECT_EQ(fcntl(fd, F_ADD_SEALS, seals), 0);
  }
  return fd;
}
constexpr int kAllSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

std::shared_ptr<core::ByteSource> sealed_source(std::string_view bytes) {
  return core::SealedFileBytes::adopt(memfd_with(bytes, kAllSeals), bytes.size()).value();
}

TEST(SealedFileBytes, ReadsPiecesAndRefusesAFileThatCouldChange) {
  const std::string bytes = "0123456789abcdef";
  struct Case {
    const char* what;
    int seals;
    std::uint64_t size;
    std::size_t room;     // bytes in the file before `bytes`
    std::uint64_t start;  // where the source is told they begin
    const char* error;    // nullptr: taken
  } cases[] = {
      {"sealed", kAllSeals, bytes.size(), 0, 0, nullptr},
      {"sealed without F_SEAL_SEAL", F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE, bytes.size(), 0,
       0, nullptr},
      {"after room left before them", kAllSeals, bytes.size(), 5, 5, nullptr},
      {"writable", F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL, bytes.size(), 0, 0,
       "the call's data is not sealed"},
      {"can shrink", F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL, bytes.size(), 0, 0,
       "the call's data is not sealed"},
      {"no seals", 0, bytes.size(), 0, 0, "the call's data is not sealed"},
      {"another size", kAllSeals, bytes.size() + 1, 0, 0, "the call's data has the wrong size"},
      {"a start short of them", kAllSeals, bytes.size(), 5, 4, "the call's data has the wrong size"},
      {"a start past the end", kAllSeals, 0, 0, bytes.size() + 1,
       "the call's data has the wrong size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = memfd_with(std::string(c.room, '~') + bytes, c.seals);
    {
      auto source = core::SealedFileBytes::adopt(fd, c.size, c.start);
      if (c.error) {
        ASSERT_FALSE(source.ok());
        EXPECT_EQ(source.error(), c.error);
      } else {
        ASSERT_TRUE(source.ok()) << source.error();
        auto& s = **source;
        EXPECT_EQ(s.size(), bytes.size());
        EXPECT_EQ(s.read(3, 5).value(), "34567");
        EXPECT_EQ(s.read(14, 2).value(), "ef");
        EXPECT_EQ(s.read(0, 16).value(), bytes);
        EXPECT_EQ(s.read(16, 0).value(), "");
        EXPECT_FALSE(s.read(15, 2).ok());  // past the end
        EXPECT_FALSE(s.read(17, 0).ok());
        EXPECT_FALSE(s.read(1, std::numeric_limits<std::size_t>::max()).ok());
      }
    }
    // Taken or refused, the descriptor is closed.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  }
}

// Bytes in memory that count what is read and can fail from an offset on, as a source whose
// reading breaks down in the middle of a save.
class WatchedSource final : public core::ByteSource {
 public:
  explicit WatchedSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  core::Result<std::string_view> read(std::uint64_t offset, std::size_t size) override {
    if (offset + size > fail_from) return core::fail("the call's data cannot be read");
    read_total += size;
    largest_read = std::max(largest_read, size);
    return std::string_view(bytes_).substr(offset, size);
  }
  std::uint64_t fail_from = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t read_total = 0;
  std::size_t largest_read = 0;

 private:
  std::string bytes_;
};

TEST(WriteProject, ASealedMemfdIsCheckedAndWrittenInPieces) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const std::string token = t.grant(file);
  std::string media(6 << 20, '\0');
  for (std::size_t i = 0; i < media.size(); ++i) media[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string v1 = minimal_package(), v2 = minimal_package({{"media/picture.bin", media}});
  auto write_attached = [&](const std::string& to, std::shared_ptr<core::ByteSource> bytes) {
    return t.call("write_project", {{"token", to}}, "main", {"bytesBase64", std::move(bytes)});
  };

  // The bytes beside the call's JSON are what is written; the grant learns their hash.
  ASSERT_TRUE(write_attached(token, sealed_source(v1)).ok);
  EXPECT_EQ(read_file(file), v1);
  auto second = write_attached(token, sealed_source(v2));
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(read_file(file), v2);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), v1);
  EXPECT_EQ(commands::lookup_grant(*t.state, token)->hash, core::sha256(v2));
  const auto pdf = t.folder / "talk.pdf";
  ASSERT_TRUE(write_attached(t.grant(pdf), sealed_source("%PDF- not a package")).ok);
  EXPECT_EQ(read_file(pdf), "%PDF- not a package");

  // The check reads only the parts of the archive it looks at; the write reads small pieces.
  WatchedSource checked(v2);
  ASSERT_TRUE(validate_package(checked).ok());
  EXPECT_LT(checked.read_total, v2.size() / 40);  // the end records and the directory
  auto watched = std::make_shared<WatchedSource>(v2);
  ASSERT_TRUE(commands::write_bytes_through_grant(*t.state, token, watched).ok());
  EXPECT_LE(watched->largest_read, 1u << 20);
  EXPECT_EQ(read_file(file), v2);

  // A damaged package, or a source that fails on the way (after the check passed), leaves the
  // project, its backup and the folder as they were; the next save goes through.
  const std::string backup = read_file(t.folder / "Deck.vorxe.bak");
  auto damaged = write_attached(token, sealed_source(v1.substr(0, v1.size() - 9)));
  EXPECT_TRUE(is_reader_text(damaged.error)) << damaged.error;
  auto failing = std::make_shared<WatchedSource>(v2);
  failing->fail_from = v2.size() / 2;
  EXPECT_EQ(commands::write_bytes_through_grant(*t.state, token, failing).error(),
            "the call's data cannot be read");
  EXPECT_EQ(read_file(file), v2);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), backup);
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());
  ASSERT_TRUE(write_attached(token, sealed_source(v1)).ok);
  EXPECT_EQ(read_file(file), v1);

  // Text under the same name still takes the message path's way.
  ASSERT_TRUE(t.write(token, v2).ok);
  EXPECT_EQ(read_file(file), v2);
}

TEST(WriteProject, NewFileThenReplaceWithBackup) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const std::string token = t.grant(file);
  const std::string v1 = minimal_package(), v2 = minimal_package({{"media/a.txt", "two"}});

  auto first = t.write(token, v1);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value, nullptr);
  EXPECT_EQ(read_file(file), v1);
  EXPECT_EQ(file_mode(file), 0600u);
  EXPECT_FALSE(fs::exists(t.folder / "Deck.vorxe.bak"));  // nothing was replaced

  auto second = t.write(token, v2);  // the first write stored the new hash
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(read_file(file), v2);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), v1);
  EXPECT_EQ(commands::lookup_grant(*t.state, token)->hash, core::sha256(v2));
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());
}

TEST(WriteProject, RefusesDestinationsThatChangedAndKeepsEverything) {
  WriteFixture t;
  const std::string v1 = minimal_package(), v2 = minimal_package({{"b", "2"}});

  // Edited by another program since it was opened.
  const auto edited = t.folder / "edited.vorxe";
  write_file(edited, v1);
  const std::string edited_token = t.grant(edited);
  write_file(edited, "their version");
  // Created by another program although it did not exist when chosen.
  const auto appeared = t.folder / "appeared.vorxe";
  const std::string appeared_token = t.grant(appeared);
  write_file(appeared, "someone else's");
  // Existed when chosen, deleted since.
  const auto deleted = t.folder / "deleted.vorxe";
  write_file(deleted, v1);
  const std::string deleted_token = t.grant(deleted);
  fs::remove(deleted);
  // Replaced by a folder, and by a symbolic link to an identical file.
  const auto folder_now = t.folder / "folder.vorxe";
  write_file(folder_now, v1);
  const std::string folder_token = t.grant(folder_now);
  fs::remove(folder_now);
  fs::create_directories(folder_now);
  const auto linked = t.folder / "linked.vorxe";
  write_file(linked, v1);
  const std::string linked_token = t.grant(linked);
  fs::rename(linked, t.folder / "real.vorxe");
  fs::create_symlink(t.folder / "real.vorxe", linked);

  const std::string changed = "The file changed on disk. Reopen it or choose a new name.";
  struct Case {
    std::string name, token, error;
  } cases[] = {
      {"edited", edited_token, changed},
      {"appeared", appeared_token, changed},
      {"deleted", deleted_token, changed},
      {"folder", folder_token, "The destination is no longer a regular file."},
      {"symlink", linked_token, "The destination is no longer a regular file."},
      {"forged token", "00000000-0000-4000-8000-000000000000",
       "Choose a project in the file dialog first."},
  };
  for (const auto& c : cases) EXPECT_EQ(t.write(c.token, v2).error, c.error) << c.name;
  EXPECT_EQ(read_file(edited), "their version");
  EXPECT_EQ(read_file(appeared), "someone else's");
  EXPECT_FALSE(fs::exists(deleted));
  EXPECT_TRUE(fs::is_directory(folder_now));
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(read_file(t.folder / "real.vorxe"), v1);
  for (const auto& e : fs::directory_iterator(t.folder))
    EXPECT_EQ(e.path().extension(), ".vorxe") << "unexpected " << e.path();  // no .bak, no .tmp
}

TEST(WriteProject, BadPayloadsTouchNoFile) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const std::string v1 = minimal_package();
  write_file(file, v1);
  write_file(t.folder / "Deck.vorxe.bak", "older backup");
  const std::string token = t.grant(file);

  EXPECT_EQ(t.write(token, "plain bytes, not a package").error,
            "invalid Zip archive: could not find central directory end");
  EXPECT_EQ(t.write(token, build_zip({{"manifest.json", "{}"}})).error,
            "Veska Orvane project is missing presentation.json.");
  EXPECT_EQ(t.call("write_project", {{"token", token}, {"bytesBase64", "abc"}}).error,
            "Invalid input length.");
  // Arguments are taken in order: a missing token is reported first.
  auto missing = t.call("write_project");
  EXPECT_NE(missing.error.find("`token`"), std::string::npos) << missing.error;
  EXPECT_EQ(read_file(file), v1);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), "older backup");

  // Over-long Base64 is refused before decoding; so are decoded bytes over the limit.
  std::string too_long(357913945, 'A');
  EXPECT_EQ(commands::write_through_grant(*t.state, token, std::move(too_long)).error(),
            "The file exceeds 256 MB.");
  const auto export_file = t.folder / "huge.png";
  std::string over = core::base64_encode(std::string(268435457, '\0'));
  ASSERT_EQ(over.size(), 357913944u);
  EXPECT_EQ(commands::write_through_grant(*t.state, t.grant(export_file), std::move(over)).error(),
            "The file exceeds 256 MB.");
  EXPECT_FALSE(fs::exists(export_file));
  EXPECT_EQ(read_file(file), v1);

  // A save is decoded into its temporary file piece by piece: a fault that only the decoding of a
  // later piece finds (the check of the archive's structure passed) ends the save with the project,
  // its backup and the folder as they were, and the next save goes through.
  std::string media(6 << 20, '\0');
  for (std::size_t i = 0; i < media.size(); ++i) media[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string v2 = minimal_package({{"media/picture.bin", media}});
  std::string text = core::base64_encode(v2);
  const std::size_t fault = text.size() * 2 / 3 / 4 * 4 + 1;  // inside the picture's data
  text[fault] = '!';
  EXPECT_EQ(t.call("write_project", {{"token", token}, {"bytesBase64", text}}).error,
            "Invalid symbol 33, offset " + std::to_string(fault) + ".");
  EXPECT_EQ(read_file(file), v1);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), "older backup");
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());

  auto next = t.write(token, v2);
  ASSERT_TRUE(next.ok) << next.error;
  EXPECT_EQ(read_file(file), v2);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), v1);
  EXPECT_EQ(commands::lookup_grant(*t.state, token)->hash, core::sha256(v2));
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());
}

TEST(WriteProject, ExportFilesAreReplacedWithoutBackupOrValidation) {
  WriteFixture t;
  const auto file = t.folder / "slide.png";
  write_file(file, "old image");
  const std::string token = t.grant(file);
  ASSERT_TRUE(t.write(token, "\x89PNG new").ok);
  EXPECT_EQ(read_file(file), "\x89PNG new");
  EXPECT_FALSE(fs::exists(t.folder / "slide.png.bak"));
}

TEST(WriteProject, FailedSaveStepsLeaveThePreviousFile) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const std::string v1 = minimal_package(), v2 = minimal_package({{"c", "3"}});
  write_file(file, v1);
  const std::string token = t.grant(file);

  // A folder the user cannot write to: nothing changes, no temporary is left, and the message
  // says what happened without naming the hidden temporary file.
  fs::permissions(t.root.path(), fs::perms(0755));
  fs::permissions(t.folder, fs::perms(0555));
  fs::permissions(file, fs::perms(0644));
  std::string error = run_unprivileged([&] {
    auto status = commands::write_through_grant(*t.state, token, core::base64_encode(v2));
    return status.ok() ? std::string("written") : status.error();
  });
  fs::permissions(t.folder, fs::perms(0755));
  EXPECT_EQ(error, "You are not allowed to save in this folder. Save the file somewhere else.");
  EXPECT_EQ(read_file(file), v1);
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());

  // The grant still holds the old hash, so a later save goes through.
  ASSERT_TRUE(t.write(token, v2).ok);
  EXPECT_EQ(read_file(t.folder / "Deck.vorxe.bak"), v1);
}

TEST(WriteProject, BackupIsASecondNameAndNeverBlocksTheSave) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const auto backup = t.folder / "Deck.vorxe.bak";
  const std::string v1 = minimal_package(), v2 = minimal_package({{"c", "3"}}),
                    v3 = minimal_package({{"d", "4"}});
  write_file(file, v1);
  const std::string token = t.grant(file);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  // The replaced version becomes the backup without being copied: the same data on disk.
  auto saved = t.write(token, v2);
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.value, nullptr);
  struct stat kept {};
  ASSERT_EQ(::stat(backup.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, before.st_ino);
  EXPECT_EQ(read_file(backup), v1);
  EXPECT_EQ(read_file(file), v2);

  // A folder in the backup's place: the project is saved all the same, and the answer says the
  // backup could not be made.
  fs::remove(backup);
  fs::create_directories(backup / "x");
  auto blocked = t.write(token, v3);
  ASSERT_TRUE(blocked.ok) << blocked.error;
  EXPECT_EQ(blocked.value["notice"],
            "The project was saved, but its previous version could not be kept as a backup (.bak).");
  EXPECT_EQ(read_file(file), v3);
  EXPECT_TRUE(fs::is_directory(backup / "x"));
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());

  // A backup that already is the file being replaced (a save refused after its backup was made
  // leaves the two as one file): the backup stays, and no second name of it is left behind.
  fs::remove_all(backup);
  ASSERT_EQ(::link(file.c_str(), backup.c_str()), 0);
  auto again = t.write(token, v1);
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(read_file(backup), v3);
  EXPECT_EQ(read_file(file), v1);
  EXPECT_TRUE(leftover_temporaries(t.folder).empty());
}

TEST(WriteProject, KeepsTheFilesPermissionsAndOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  WriteFixture t;
  const auto file = t.folder / "Shared.vorxe";
  write_file(file, minimal_package());
  ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  fs::permissions(file, fs::perms(0644));
  const std::string token = t.grant(file);
  ASSERT_TRUE(t.write(token, minimal_package({{"e", "5"}})).ok);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  // A new file is still private to its owner.
  const auto fresh = t.folder / "Fresh.vorxe";
  ASSERT_TRUE(t.write(t.grant(fresh), minimal_package()).ok);
  EXPECT_EQ(file_mode(fresh), 0600u);
}

TEST(WriteProject, StaleTemporariesOfACrashedSaveAreRemoved) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  write_file(file, minimal_package());
  // Written an hour ago, or "just now" (dated ahead, so that however slowly this test runs the
  // file never looks older than a writer's first moments).
  auto make = [&](const std::string& name, bool old) {
    write_file(t.folder / name, std::string(1000, 'x'));
    const time_t when = ::time(nullptr) + (old ? -3600 : 3600);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, (t.folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW);
  };
  make(".Deck.vorxe.tmpAb3dE9", true);   // left by a save that crashed: removed
  make(".Deck.vorxe.tmpQq0000", true);   // still held by a writer (locked below): kept
  make(".Deck.vorxe.tmpNew123", false);  // just created, its writer not yet locked: kept
  make(".tmpZz9999", true);              // not named after this file: kept
  make(".Other.vorxe.tmpAb3dE9", true);  // another file's: kept
  make(".Deck.vorxe.tmpTooLong1", true);  // not our naming: kept
  fs::create_symlink(t.folder / ".tmpZz9999", t.folder / ".Deck.vorxe.tmpLink00");
  int held = ::open((t.folder / ".Deck.vorxe.tmpQq0000").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  auto opened = t.call("launch_project");  // nothing to launch: no sweep
  ASSERT_TRUE(opened.ok);
  *t.state->launch_path.lock().value() = file;
  ASSERT_TRUE(t.call("launch_project").ok);  // opening the project sweeps beside it
  ::close(held);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(t.folder)) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"Deck.vorxe", ".Deck.vorxe.tmpQq0000",
                                          ".Deck.vorxe.tmpNew123", ".tmpZz9999",
                                          ".Other.vorxe.tmpAb3dE9", ".Deck.vorxe.tmpTooLong1",
                                          ".Deck.vorxe.tmpLink00"}));
  // Saving sweeps too, now that the writer has let go.
  auto token = t.grant(file);
  ASSERT_TRUE(t.write(token, minimal_package({{"f", "6"}})).ok);
  EXPECT_FALSE(fs::exists(t.folder / ".Deck.vorxe.tmpQq0000"));
}

TEST(WriteProject, AnotherProgramsSaveDuringOursIsNotOverwritten) {
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  write_file(file, minimal_package());
  // Large enough that writing it takes a while; another program saves meanwhile.
  const std::string big = minimal_package({{"media/big.bin", std::string(48 << 20, 'v')}});
  const std::string encoded = core::base64_encode(big);
  bool interleaved = false;
  for (int attempt = 0; attempt < 8 && !interleaved; ++attempt) {
    write_file(file, minimal_package({{"round", std::to_string(attempt)}}));
    const std::string token = t.grant(file);
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, t.folder.c_str(), IN_CREATE), 0);
    std::atomic<bool> during{false};
    std::thread other([&] {
      alignas(struct inotify_event) char buffer[4096];
      for (;;) {
        ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0) return;
        for (char* p = buffer; p < buffer + n;) {
          auto* event = reinterpret_cast<struct inotify_event*>(p);
          std::string name = event->len ? event->name : "";
          p += sizeof(struct inotify_event) + event->len;
          if (name.rfind(".Deck.vorxe.tmp", 0) != 0) continue;
          write_file(file, "their version");  // written in place, as many programs do
          // Only a save that finished before ours renamed its file is a real interleaving.
          for (const auto& e : fs::directory_iterator(t.folder))
            during = during || e.path().filename().string().rfind(".Deck.vorxe.tmp", 0) == 0;
          return;
        }
      }
    });
    auto answer = commands::write_through_grant(*t.state, token, encoded);
    other.join();
    ::close(watch);
    if (!during) continue;
    interleaved = true;
    EXPECT_EQ(answer.error(), "The file changed on disk. Reopen it or choose a new name.");
    EXPECT_EQ(read_file(file), "their version");
    EXPECT_TRUE(leftover_temporaries(t.folder).empty());
  }
  if (!interleaved) GTEST_SKIP() << "the other save never landed during ours";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(WriteProject, AFailedAllocationLeavesTheNextSavePossible) {
  // AddressSanitizer reserves its shadow memory up front: an address-space limit means nothing.
  if (kAddressSanitizer) GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
  WriteFixture t;
  const auto file = t.folder / "Deck.vorxe";
  const std::string token = t.grant(file);
  std::string huge = core::base64_encode(std::string(200 << 20, 'z'));
  // In a child process whose address space cannot hold the decoded bytes.
  std::string outcome = run_in_child([&] {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = pages * ::sysconf(_SC_PAGESIZE) + (96u << 20);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("no limit");
    auto failed = t.call("write_project", {{"token", token}, {"bytesBase64", std::move(huge)}});
    if (failed.ok) return std::string("the huge save went through");
    auto next = t.write(token, minimal_package());
    return next.ok ? std::string("next save ok") : "next save: " + next.error;
  });
  EXPECT_EQ(outcome, "next save ok");
}

TEST(WriteProject, PoisonedLocksAnswerTheirText) {
  WriteFixture t;
  const std::string token = t.grant(t.folder / "x.vorxe");
  try {
    auto guard = t.state->write_lock.lock();
    throw std::runtime_error("a task failed while writing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(t.write(token, minimal_package()).error, "poisoned lock: another task failed inside");
  EXPECT_FALSE(fs::exists(t.folder / "x.vorxe"));
}

// ---- entry inflation ----

TEST(DecompressPackageEntry, ExactSizeOrRefusal) {
  const std::string text = "slide text " + std::string(5000, 'x');
  const std::string deflated = deflate_raw(text);
  auto b64 = [](std::string_view s) { return core::base64_encode(s); };
  struct Case {
    std::string name, encoded;
    std::uint64_t size;
    std::string expected;  // the inflated bytes, or the error text
    bool ok;
  } cases[] = {
      {"whole entry", b64(deflated), text.size(), text, true},
      {"bytes after the stream are ignored", b64(deflated + "trailing"), text.size(), text, true},
      {"empty stream of size 0", b64(deflate_raw("")), 0, "", true},
      {"declared larger than it inflates", b64(deflated), text.size() + 100,
       "Damaged archive entry size.", false},
      {"declared smaller (a bomb)", b64(deflate_raw(std::string(1 << 20, '\0'))), 1024,
       "Damaged archive entry size.", false},
      {"stream cut short", b64(deflated.substr(0, deflated.size() / 2)), text.size(),
       "Damaged archive entry size.", false},
      {"not DEFLATE", b64("\xff\xff\xff\xff"), 4, "invalid block type", false},
      {"bad Base64", "QQQ", 1, "Invalid input length.", false},
      {"size over 128 MiB", b64(deflated), 134217729, "The project archive entry is too large.",
       false},
  };
  for (const auto& c : cases) {
    auto answer = commands::decompress_package_entry(c.encoded, c.size);
    if (c.ok) {
      ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error();
      EXPECT_EQ(core::base64_decode(*answer).value(), c.expected) << c.name;
    } else {
      EXPECT_EQ(answer.ok() ? "ok" : answer.error(), c.expected) << c.name;
    }
  }
  // The inflater stops one byte past the declared size whatever the stream holds.
  auto capped = commands::inflate_raw(deflate_raw(std::string(64 << 20, 'z')), 1025);
  ASSERT_TRUE(capped.ok());
  EXPECT_EQ(capped->size(), 1025u);

  // Limits on the text: 357913944 characters pass the check, one more does not.
  EXPECT_EQ(commands::decompress_package_entry(std::string(357913945, 'A'), 10).error(),
            "The project archive entry is too large.");
  EXPECT_NE(commands::decompress_package_entry(std::string(357913944, 'A'), 10).error(),
            "The project archive entry is too large.");
  EXPECT_NE(commands::decompress_package_entry("", 134217728).error(),
            "The project archive entry is too large.");
}

TEST(DecompressPackageEntry, CommandArgumentsAndCorpusEntries) {
  FileTestApp t;
  auto negative = t.call("decompress_package_entry", {{"encoded", ""}, {"size", -1}});
  EXPECT_FALSE(negative.ok);
  EXPECT_NE(negative.error.find("`size`"), std::string::npos) << negative.error;
  auto empty = t.call("decompress_package_entry",
                      {{"encoded", core::base64_encode(deflate_raw(""))}, {"size", 0}});
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.value, "");

  // Every DEFLATE entry of the corpus, in directory order, as the desktop page reads them.
  Json cases = corpus_cases();
  if (cases.is_null()) GTEST_SKIP() << "no archive corpus in " << kCorpus;
  for (const auto& c : cases) {
    if (!c["page"].contains("desktopRead")) continue;
    const std::string name = c["name"], expected = c["page"]["desktopRead"];
    if (expected != "ok" && expected != "Damaged archive entry size." &&
        expected != "inflater-error")
      continue;
    const std::string archive = read_file(kCorpus / name);
    auto end = commands::read_zip_end(archive);
    ASSERT_TRUE(end.ok()) << name;
    auto entries = commands::read_zip_directory(archive, *end);
    ASSERT_TRUE(entries.ok()) << name;
    std::string outcome = "ok";
    for (const auto& e : *entries) {
      if (!commands::open_zip_entry(archive, e).ok() || (e.method != 0 && e.method != 8)) break;
      if (e.method == 0) continue;
      std::size_t at = static_cast<std::size_t>(e.local_header_offset);
      std::size_t data = at + 30 +
                         (static_cast<unsigned char>(archive[at + 26]) |
                          static_cast<unsigned char>(archive[at + 27]) << 8) +
                         (static_cast<unsigned char>(archive[at + 28]) |
                          static_cast<unsigned char>(archive[at + 29]) << 8);
      auto inflated = commands::decompress_package_entry(
          core::base64_encode(std::string_view(archive).substr(data, e.compressed_size)),
          e.uncompressed_size);
      if (!inflated.ok()) {
        outcome =
            inflated.error() == "Damaged archive entry size." ? inflated.error() : "inflater-error";
        break;
      }
    }
    EXPECT_EQ(outcome, expected) << name;
  }
}

}  // namespace
}  // namespace veska::testing
