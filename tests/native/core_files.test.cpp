// The small shared helpers: settings-style JSON files, the atomic writer, Base64, poisoned locks,
// UUIDs and the configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/json_file.h"
#include "core/mutex.h"
#include "core/paths.h"
#include "core/uuid.h"
#include "support/file_helpers.h"

namespace veska::testing {
namespace {

// ---- settings file through the two commands ----

TEST(SettingsFile, WritesSortedTwoSpaceJsonWithoutFinalNewlineAndReadsItBack) {
  FileTestApp t;
  // A missing file is not an error: the answer is null, which the page can tell from an empty
  // object.
  EXPECT_EQ(t.call("preferences_read").value, nullptr);  // no file yet

  // The keys are given out of order on purpose. They come back sorted by their bytes, so "é",
  // whose UTF-8 form starts above ASCII, lands after "ui"; empty containers stay on one line.
  Json settings =
      Json::parse(R"({"ui":{"language":"hr","appearance":"dark"},"a":[1,{}],"é":"ü","e":{}})");
  auto written = t.call("preferences_write", {{"settings", settings}});
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(written.value, nullptr);

  const auto file = t.config / "settings.json";
  EXPECT_EQ(read_file(file),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"e\": {},\n  \"ui\": {\n    \"appearance\": "
            "\"dark\",\n"
            "    \"language\": \"hr\"\n  },\n  \"é\": \"ü\"\n}");
  EXPECT_EQ(file_mode(file), 0600u);
  EXPECT_TRUE(leftover_temporaries(t.config).empty());

  auto read = t.call("preferences_read");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value, settings);
}

TEST(SettingsFile, ReadRefusesEverythingButOneBoundedObject) {
  FileTestApp t;
  const auto file = t.config / "settings.json";
  // Fills a valid object up to an exact size with trailing spaces, which the parser accepts, so
  // size alone decides the outcome. The total must be at least the 7 bytes of the object, or the
  // unsigned subtraction wraps.
  auto padded = [](std::size_t total) {
    std::string text = "{\"k\":1}";
    text.append(total - text.size(), ' ');
    return text;
  };
  // Cut by one bracket at each end in the table below, this leaves 126 arrays around an object;
  // with the outer object that makes 1 + 126 + 1 = 128 levels, the deepest accepted.
  std::string deep_ok = std::string(127, '[') + "{}" + std::string(127, ']');
  // One object and 128 arrays make 129 levels. The prefix takes 5 columns, so the bracket that
  // goes too deep is at column 5 + 128 = 133, as the expected error says.
  std::string deep_bad = "{\"a\":" + std::string(128, '[') + std::string(128, ']') + "}";
  struct Case {
    std::string name, text, error;  // empty error: accepted
  } cases[] = {
      {"exactly the limit", padded(262144), ""},
      {"one byte over", padded(262145), "The settings file is too large."},
      {"array", "[1]", "Expected a JSON object for settings."},
      {"string", "\"x\"", "Expected a JSON object for settings."},
      {"trailing characters", "{\"a\":1} x", "trailing characters at line 1 column 9"},
      {"trailing whitespace", "{\"a\":1} \r\n\t", ""},
      {"128 levels inside an object", "{\"a\":" + deep_ok.substr(1, deep_ok.size() - 2) + "}", ""},
      {"129 levels", deep_bad, "recursion limit exceeded at line 1 column 133"},
  };
  for (const auto& c : cases) {
    write_file(file, c.text);
    auto read = t.call("preferences_read");
    if (c.error.empty()) {
      EXPECT_TRUE(read.ok && read.value.is_object()) << c.name << ": " << read.error;
    } else {
      EXPECT_FALSE(read.ok) << c.name;
      EXPECT_EQ(read.error, c.error) << c.name;
    }
  }
  // A syntax error names where it is.
  write_file(file, "{\n  \"a\": }");
  auto broken = t.call("preferences_read");
  EXPECT_FALSE(broken.ok);
  // The stray brace sits on the second line; just the line is pinned here, not the wording of the
  // parser.
  EXPECT_NE(broken.error.find("line 2"), std::string::npos) << broken.error;
}

TEST(SettingsFile, RefusedWritesLeaveTheFileUntouched) {
  FileTestApp t;
  const auto file = t.config / "settings.json";
  write_file(file, "{\"keep\":true}");
  // The text in the last case already fills the 262144 bytes by itself, so its key, quotes and
  // braces push the file over the limit. The null case is an argument that is present but of the
  // wrong type, unlike the absent one tested at the end.
  struct Case {
    Json value;
    std::string error;
  } cases[] = {
      {Json::array({1}), "Expected a JSON object for settings."},
      {Json(nullptr), "Expected a JSON object for settings."},
      {Json{{"big", std::string(262144, 'x')}}, "The settings are too large."},
  };
  for (const auto& c : cases) {
    auto answer = t.call("preferences_write", {{"settings", c.value}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.error);
    EXPECT_EQ(read_file(file), "{\"keep\":true}");
  }
  // The argument itself is required.
  EXPECT_FALSE(t.call("preferences_write").ok);
  EXPECT_EQ(read_file(file), "{\"keep\":true}");
}

TEST(SettingsFile, FolderInPlaceOfTheFileAndMissingConfigurationFolder) {
  FileTestApp t;
  // The inner folder shows that a failed write neither replaces nor empties what stands in the
  // file's place.
  fs::create_directories(t.config / "settings.json" / "inner");
  auto read = t.call("preferences_read");
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error, "Is a directory");
  auto write = t.call("preferences_write", {{"settings", Json::object()}});
  EXPECT_FALSE(write.ok);
  EXPECT_TRUE(fs::is_directory(t.config / "settings.json" / "inner"));
  EXPECT_TRUE(leftover_temporaries(t.config).empty());

  FakeApp nowhere;  // a system without a configuration folder
  // Built by hand because FileTestApp comes with a configuration folder, which this case has to do
  // without.
  auto table = commands::build_command_table();
  auto answer = call_command(table, nowhere, "main", "preferences_read");
  EXPECT_EQ(answer.error, "unknown path");
}

// ---- the atomic writer ----

TEST(AtomicWriter, ReplacesWithOwnerOnlyFileAndLeavesNoTemporary) {
  auto dir = make_temp_dir();
  auto file = dir.path() / "out.bin";
  write_file(file, "old");
  // Starts from a wider mode, so the 0600 checked below shows that the old file's permissions are
  // not carried over.
  fs::permissions(file, fs::perms(0644));
  // The explicit length keeps the zero byte and what follows it; without it the string would end
  // after "a".
  std::string bytes("a\0b", 3);
  ASSERT_TRUE(core::write_file_atomically(file, bytes).ok());
  EXPECT_EQ(read_file(file), bytes);
  EXPECT_EQ(file_mode(file), 0600u);
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
}

TEST(AtomicWriter, NoReplaceNeverTouchesAnExistingFile) {
  auto dir = make_temp_dir();
  auto file = dir.path() / "identity.json";
  write_file(file, "first");
  bool exists = false;
  auto status = core::write_file_atomically(
      file, "second", {.replace = core::Replace::Never, .already_exists = &exists});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "failed to persist temporary file: File exists");
  EXPECT_TRUE(exists);
  EXPECT_EQ(read_file(file), "first");
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());

  auto fresh = dir.path() / "new.json";
  // The variable still holds true from the refused write, so the check after this shows that a
  // successful write sets it back to false.
  ASSERT_TRUE(core::write_file_atomically(
                  fresh, "x", {.replace = core::Replace::Never, .already_exists = &exists})
                  .ok());
  EXPECT_FALSE(exists);
  EXPECT_EQ(read_file(fresh), "x");
}

TEST(AtomicWriter, FailuresRemoveTheTemporaryFile) {
  auto dir = make_temp_dir();
  // A folder in the way: the rename fails after the temporary was written.
  fs::create_directories(dir.path() / "taken" / "child");
  auto blocked = core::write_file_atomically(dir.path() / "taken", "x");
  ASSERT_FALSE(blocked.ok());
  // A match at position 0 is a starts-with test: the prefix is fixed, while the system's reason
  // after it is left open.
  EXPECT_EQ(blocked.error().rfind(core::kPersistFailedPrefix, 0), 0u) << blocked.error();
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "child"));

  // A missing folder: the temporary cannot be created; the text never names the hidden file.
  auto missing = core::write_file_atomically(dir.path() / "no" / "file", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(AtomicWriter, UnwritableFolderFailsAndKeepsTheOldFile) {
  auto dir = make_temp_dir();
  auto folder = dir.path() / "locked";
  fs::create_directories(folder);
  write_file(folder / "settings.json", "{\"old\":1}");
  // The process without privileges must be able to pass through the parent folder, whatever mode
  // it was created with. The old file is written before its folder is locked, as it could not be
  // created afterwards by an ordinary user.
  fs::permissions(dir.path(), fs::perms(0755));
  fs::permissions(folder, fs::perms(0555));
  fs::permissions(folder / "settings.json", fs::perms(0644));
  // Root ignores permission bits, so the write has to run without privileges for the locked folder
  // to matter. The outcome comes back as a string, with "written" standing for an unexpected
  // success.
  std::string error = run_unprivileged([&] {
    auto status = core::write_json_file_atomically(folder / "settings.json", Json{{"new", 2}});
    return status.ok() ? std::string("written") : status.error();
  });
  EXPECT_EQ(error, "You are not allowed to save in this folder. Save the file somewhere else.");
  EXPECT_EQ(read_file(folder / "settings.json"), "{\"old\":1}");
  EXPECT_TRUE(leftover_temporaries(folder).empty());
  // Without the write bit an ordinary owner could not delete the file inside, and the temporary
  // folder could not be cleared away.
  fs::permissions(folder, fs::perms(0755));
}

// ---- Base64 ----

TEST(Base64, StrictStandardAlphabetWithPadding) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // The short lengths cover each remainder of division by three, and so no padding, one "=" and
  // two; 255 and 256 do the same for long input that holds nearly all or all byte values.
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    auto text = core::base64_encode(all.substr(0, n));
    EXPECT_EQ(text.size() % 4, 0u);
    auto back = core::base64_decode(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, all.substr(0, n));
    EXPECT_EQ(core::base64_decoded_size(text), n);
  }
  EXPECT_EQ(core::base64_encode("Man"), "TWFu");
  // A null error marks a text that must decode. Symbols are reported by ASCII code and position,
  // and a foreign symbol wins over a wrong length: "TWFu" with a newline has 5 characters but
  // names symbol 10. Unused low bits of the last symbol must be zero: in "TR==" the R is 17,
  // binary 010001, and its last four bits belong to no byte, so it is refused, while the E in
  // "TWE=" is 000100 and leaves its two spare bits clear.
  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {
      {"TWE", "Invalid input length."},
      {"TW=u", "Invalid padding"},
      {"TQ==TQ==", "Invalid padding"},
      {"T===", "Invalid padding"},
      {"TWFu\n", "Invalid symbol 10, offset 4."},
      {" TWFu", "Invalid symbol 32, offset 0."},
      {"TW-u", "Invalid symbol 45, offset 2."},
      {"TR==", "Invalid last symbol 82, offset 1."},
      {"TWE=", nullptr} /* valid: "Ma" */,
      {"TWF=", "Invalid last symbol 70, offset 2."},
  };
  for (const auto& b : bad) {
    auto decoded = core::base64_decode(b.text);
    if (!b.error) {
      EXPECT_TRUE(decoded.ok()) << b.text;
      continue;
    }
    ASSERT_FALSE(decoded.ok()) << b.text;
    EXPECT_EQ(decoded.error(), b.error) << b.text;
  }

  // Read in pieces, a text gives every range of what base64_decode gives, and a text it refuses
  // is refused by the form check or by a read that covers the fault.
  std::vector<std::string> texts;
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 255u, 256u})
    texts.push_back(core::base64_encode(all.substr(0, n)));
  for (const auto& b : bad) texts.push_back(b.text);
  for (const auto& text : texts) {
    auto whole = core::base64_decode(text);
    auto reader = core::Base64Reader::over(text);
    // The reader may refuse at once only what the full decoder refuses too.
    if (!reader.ok()) {
      EXPECT_FALSE(whole.ok()) << text;
      continue;
    }
    std::string piece;
    // A read of the whole range visits all symbols, so a fault that the form check let through has
    // to show up here.
    bool all_read = reader->read(0, reader->size(), piece).ok();
    EXPECT_EQ(all_read, whole.ok()) << text;
    if (!whole.ok()) continue;
    ASSERT_EQ(reader->size(), whole->size()) << text;
    EXPECT_EQ(piece, *whole) << text;
    // Covers each start and length, including empty ranges at the very end; for 256 bytes that is
    // 257 * 258 / 2 = 33153 reads. Ranges that start or stop inside a group of three bytes are
    // where a piecewise decoder can slip. The same string is reused, so a read must replace its
    // content, not append to it.
    for (std::size_t from = 0; from <= whole->size(); ++from)
      for (std::size_t size = 0; from + size <= whole->size(); ++size) {
        ASSERT_TRUE(reader->read(from, size, piece).ok()) << text << " " << from << "+" << size;
        ASSERT_EQ(piece, whole->substr(from, size)) << text << " " << from << "+" << size;
      }
    // One byte past the end is an error, not a short read.
    EXPECT_FALSE(reader->read(whole->size(), 1, piece).ok()) << text;
  }
}

// ---- poisoned locks ----

TEST(PoisonedMutex, AFailureWhileHeldPoisonsEveryLaterTaker) {
  core::Mutex<int> counter(0);
  {
    // The block releases the lock before it is taken again below. Leaving it normally must not
    // poison the mutex; unwinding through an exception, as in the next step, must.
    auto guard = counter.lock();
    ASSERT_TRUE(guard.ok());
    **guard += 1;
  }
  EXPECT_FALSE(counter.poisoned());
  EXPECT_THROW(
      {
        auto guard = counter.lock();
        **guard += 1;
        throw std::runtime_error("task failed");
      },
      std::runtime_error);
  EXPECT_TRUE(counter.poisoned());
  // Taken twice, because a refused attempt must not clear the mark for the next one.
  for (int i = 0; i < 2; ++i) {
    auto again = counter.lock();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "poisoned lock: another task failed inside");
  }
  // A failure on another thread poisons it for this one as well.
  core::Mutex<> lock;
  // The exception has to be caught inside the thread, since one that escapes a thread function
  // ends the whole program. The guard lives inside the try block, so it is destroyed during
  // unwinding, and the join makes sure that has happened before the last check.
  std::thread([&] {
    try {
      auto guard = lock.lock();
      throw 1;
    } catch (int) {
    }
  }).join();
  EXPECT_EQ(lock.lock().error(), "poisoned lock: another task failed inside");
}

// ---- identifiers and folders ----

TEST(RandomNames, UuidV4AndTemporarySuffixes) {
  // Fixes the version digit to 4 and the variant digit to 8, 9, a or b, in lower case.
  std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = core::uuid_v4();
    ASSERT_TRUE(id.ok());
    EXPECT_TRUE(std::regex_match(*id, uuid)) << *id;
    seen.insert(*id);
  }
  // A set drops duplicates, so a full count means that no two of the identifiers were equal.
  EXPECT_EQ(seen.size(), 200u);
  auto suffix = core::random_alnum(6);
  ASSERT_TRUE(suffix.ok());
  EXPECT_TRUE(std::regex_match(*suffix, std::regex("[A-Za-z0-9]{6}")));
}

TEST(ConfigFolder, XdgConfigHomeThenHomeDotConfig) {
  {
    // Set in a block of its own, so that the relative value below is tested separately. The first
    // function adds the application's own folder to the path, the second returns the base alone.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/cfg");
    EXPECT_EQ(core::config_dir().value(), fs::path("/srv/cfg/com.veska.orvane"));
    EXPECT_EQ(core::user_config_dir().value(), fs::path("/srv/cfg"));
  }
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
  ScopedEnv home("HOME", "/home/student");
  EXPECT_EQ(core::config_dir().value(), fs::path("/home/student/.config/com.veska.orvane"));
}

}  // namespace
}  // namespace veska::testing
