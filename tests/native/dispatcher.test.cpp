/*
 * Runs a small command table through the dispatcher and checks what command bodies receive and
 * what comes back to the caller. One helper builds the table; its probe bodies read arguments by
 * key, then echo them as JSON or fail with a fixed text. The first test sends rows of arguments
 * through call_command and looks for a fragment in the answer. The second calls invoke_handler
 * directly with a name the table does not hold, then checks that a body's own error arrives
 * unaltered.
 */
#include <gtest/gtest.h>

#include "support/fake_app.h"

namespace veska {
namespace {

using commands::CommandKind;
using commands::CommandTable;
using shell::Json;
using testing::call_command;
using testing::FakeApp;

// A table with probe commands that echo what they took, in the order they declare.
CommandTable probe_table() {
  CommandTable table;
  table.add("probe_sync", CommandKind::Sync, [](commands::CommandCall& call) -> core::Result<Json> {
    // The first failed read ends the body, so the order of these reads decides which key is
    // reported: an empty object fails at `dirty`, before `title` is looked at.
    VESKA_TRY(bool dirty, call.args.boolean("dirty"));
    VESKA_TRY(std::string title, call.args.text("title"));
    // A missing key and an explicit null both give an empty optional, echoed as JSON null. A value
    // of another type, such as 3, is still an error.
    VESKA_TRY(auto signer, call.args.optional_text("signerId"));
    return Json{{"dirty", dirty}, {"title", title}, {"signer", signer ? Json(*signer) : Json()}};
  });
  table.add("probe_numbers", CommandKind::Async, [](commands::CommandCall& call) -> core::Result<Json> {
    VESKA_TRY(auto offset, call.args.u64("offset"));
    VESKA_TRY(auto width, call.args.u32("width"));
    VESKA_TRY(Json payload, call.args.value("payload"));
    return Json{{"offset", offset}, {"width", width}, {"payload", payload}};
  });
  table.add("probe_fail", CommandKind::Sync, [](commands::CommandCall&) -> core::Result<Json> {
    return core::fail("Choose a regular file instead of a shortcut or folder.");
  });
  return table;
}

TEST(Dispatcher, TakesArgumentsWithoutCoercion) {
  struct Case {
    const char* name;
    const char* command;
    Json args;
    bool ok;
    const char* needle;  // part of the error text, or of the answer's dump
  };
  const std::vector<Case> cases = {
      {"all good", "probe_sync", {{"dirty", true}, {"title", "Deck"}}, true, "\"signer\":null"},
      {"signer null", "probe_sync", {{"dirty", false}, {"title", ""}, {"signerId", nullptr}}, true, "\"signer\":null"},
      {"signer given", "probe_sync", {{"dirty", false}, {"title", ""}, {"signerId", "s1"}}, true, "\"signer\":\"s1\""},
      {"string for boolean", "probe_sync", {{"dirty", "true"}, {"title", "x"}}, false, "`dirty`"},
      {"null for text", "probe_sync", {{"dirty", true}, {"title", nullptr}}, false, "`title`"},
      {"number for text", "probe_sync", {{"dirty", true}, {"title", 5}}, false, "`title`"},
      {"first failing key reported", "probe_sync", Json::object(), false, "`dirty`"},
      {"signer not text", "probe_sync", {{"dirty", true}, {"title", "x"}, {"signerId", 3}}, false, "`signerId`"},
      {"negative offset", "probe_numbers", {{"offset", -1}, {"width", 1}, {"payload", 1}}, false, "`offset`"},
      {"fractional offset", "probe_numbers", {{"offset", 1.5}, {"width", 1}, {"payload", 1}}, false, "`offset`"},
      {"u32 overflow", "probe_numbers", {{"offset", 1}, {"width", 4294967296ull}, {"payload", 1}}, false, "`width`"},
      {"payload missing", "probe_numbers", {{"offset", 1}, {"width", 2}}, false, "`payload`"},
      {"payload null is taken", "probe_numbers", {{"offset", 7}, {"width", 2}, {"payload", nullptr}}, true, "\"payload\":null"},
  };
  const auto table = probe_table();
  for (const auto& c : cases) {
    FakeApp app;
    app.threaded_tasks = true;
    auto answer = call_command(table, app, "main", c.command, c.args);
    EXPECT_EQ(answer.ok, c.ok) << c.name;
    // One string serves both outcomes, so each row needs a single needle. The dump is compact,
    // which is why the needles have no space after the colon.
    const std::string text = answer.ok ? answer.value.dump() : answer.error;
    EXPECT_NE(text.find(c.needle), std::string::npos) << c.name << ": " << text;
    // An argument error must name the command as well as the key, unlike a body's own error in the
    // next test.
    if (!answer.ok) {
      EXPECT_NE(text.find(c.command), std::string::npos) << c.name << " names the command";
    }
  }
}

TEST(Dispatcher, UnknownNamesAreNotTakenAndBodiesErrorsPassThrough) {
  const auto table = probe_table();
  FakeApp app;
  auto window = app.create_window(shell::WindowConfig{.label = "main"}).value();
  bool answered = false;
  // The name differs from `probe_sync` in letter case alone, so lookup is case-sensitive. A false
  // return goes with a callback that was not run.
  EXPECT_FALSE(commands::invoke_handler(table, app, window, "Probe_Sync", Json::object(),
                                        [&](commands::Answer) { answered = true; }));
  EXPECT_FALSE(answered);
  auto failed = call_command(table, app, "main", "probe_fail");
  EXPECT_FALSE(failed.ok);
  // Full equality, not a search: no command name or other prefix may be added to a text the body
  // chose.
  EXPECT_EQ(failed.error, "Choose a regular file instead of a shortcut or folder.");
}

}  // namespace
}  // namespace veska
