/*
 * Drives window close requests through commands::dirty_close_guard and checks how they meet the
 * dirty flag in EditorState. The guard, the two host commands and the test helpers share that one
 * flag, so a value stored by one is what the next close request meets. While the flag is set, a
 * request on "main" leaves the window open and records an event, and finish_close is the way past
 * it. The other windows close whatever the flag says.
 */
#include <gtest/gtest.h>

#include "commands/editor_state.h"
#include "commands/host_commands.h"
#include "commands/registry.h"
#include "support/fake_app.h"

namespace veska {
namespace {

using commands::EditorState;
using shell::Json;
using testing::call_command;
using testing::FakeApp;

// Wires what a close request needs: the managed state holding the flag, the guard as a listener,
// and the command table. The tests look windows up by these labels, and a closed one is no longer
// found, which is what open() relies on.
struct GuardedApp {
  GuardedApp() {
    app.manage(std::make_shared<EditorState>());
    app.listeners.push_back(commands::dirty_close_guard);
    commands::register_host_commands(table);
    for (const char* label : {"main", "orvane-preview", "orvane-recording", "print-5b1c"})
      (void)app.create_window(shell::WindowConfig{.label = label});
  }
  bool dirty() { return app.state<EditorState>().dirty.load(); }
  void set_dirty(bool value) { app.state<EditorState>().dirty.store(value); }
  bool open(const char* label) { return app.window(label) != nullptr; }
  FakeApp app;
  commands::CommandTable table;
};

TEST(CloseGuard, EditorClosesOnlyWhenClean) {
  {
    GuardedApp g;
    ASSERT_TRUE(g.app.window("main")->request_close().ok());
    EXPECT_FALSE(g.open("main"));
    EXPECT_TRUE(g.app.events.empty());
  }
  {
    // A second app, because the first block's editor window is already gone.
    GuardedApp g;
    g.set_dirty(true);
    // The request itself succeeds even when the window is held open, so the ok status says nothing
    // about closing; the next check does.
    ASSERT_TRUE(g.app.window("main")->request_close().ok());
    EXPECT_TRUE(g.open("main"));
    ASSERT_EQ(g.app.events.size(), 1u);
    EXPECT_EQ(g.app.events[0].target, "*");
    EXPECT_EQ(g.app.events[0].event, "veska-dirty-close");
    EXPECT_TRUE(g.app.events[0].payload.is_null());
    // One event per close request.
    ASSERT_TRUE(g.app.window("main")->request_close().ok());
    EXPECT_TRUE(g.open("main"));
    EXPECT_EQ(g.app.events.size(), 2u);
    // Holding the window does not use up the flag, which is why the second request was held like
    // the first.
    EXPECT_TRUE(g.dirty());
  }
}

TEST(CloseGuard, OtherWindowsCloseWhileTheEditorIsDirty) {
  GuardedApp g;
  g.set_dirty(true);
  for (const char* label : {"orvane-preview", "orvane-recording", "print-5b1c"}) {
    ASSERT_TRUE(g.app.window(label)->request_close().ok());
    EXPECT_FALSE(g.open(label)) << label;
  }
  EXPECT_TRUE(g.app.events.empty());
  EXPECT_TRUE(g.open("main"));
}

TEST(CloseGuard, FinishCloseClearsTheFlagAndClosesTheCaller) {
  GuardedApp g;
  g.set_dirty(true);
  auto answer = call_command(g.table, g.app, "main", "finish_close");
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_FALSE(g.dirty());
  EXPECT_FALSE(g.open("main"));
  // An event here would mean the guard had still seen the flag set while the caller was closing.
  EXPECT_TRUE(g.app.events.empty());
}

TEST(CloseGuard, SetProjectDirtyStoresTheFlagAndTitlesTheCaller) {
  GuardedApp g;
  // Gives the editor a known title, so the later checks can tell that it was left alone.
  ASSERT_TRUE(g.app.fake_window("main")->set_title("Veska Orvane").ok());

  // From another window: that window's title changes, the editor's flag takes the value.
  auto answer = call_command(g.table, g.app, "orvane-preview", "set_project_dirty",
                             {{"dirty", true}, {"title", "Deck * — Veska Orvane"}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_TRUE(g.dirty());
  EXPECT_EQ(g.app.fake_window("orvane-preview")->title(), "Deck * — Veska Orvane");
  EXPECT_EQ(g.app.fake_window("main")->title(), "Veska Orvane");

  // A string for the flag is refused before anything changes.
  answer = call_command(g.table, g.app, "main", "set_project_dirty",
                        {{"dirty", "false"}, {"title", "X"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error.find("`dirty`"), std::string::npos) << answer.error;
  EXPECT_TRUE(g.dirty());
  EXPECT_EQ(g.app.fake_window("main")->title(), "Veska Orvane");

  // When the title cannot be set, the flag keeps its new value and the shell's text comes back.
  g.app.fake_window("main")->fail_title = true;
  // The flag goes from true to false here although the command fails: it is stored before the
  // title is tried and is not rolled back.
  answer = call_command(g.table, g.app, "main", "set_project_dirty",
                        {{"dirty", false}, {"title", "Deck"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "window title cannot be set");
  EXPECT_FALSE(g.dirty());

  // Clean again: the editor closes.
  ASSERT_TRUE(g.app.window("main")->request_close().ok());
  EXPECT_FALSE(g.open("main"));
}

}  // namespace
}  // namespace veska
