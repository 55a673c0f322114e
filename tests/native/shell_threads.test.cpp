/*
 * Checks the task pool and the main-thread bridge with real threads, using promises and futures to
 * force and observe the order of events. The pool tests cover overlapping tasks, draining on
 * shutdown and refusal afterwards. The bridge test makes its own thread the main one, so it must
 * turn the GLib loop by hand before any worker can get an answer, and it stops the bridge while
 * one call is still open.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "shell/main_thread.h"
#include "shell/task_pool.h"

namespace veska {
namespace {

using namespace std::chrono_literals;

TEST(TaskPool, ALongTaskDoesNotHoldUpTheNextOne) {
  shell::TaskPool pool("test", 4);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> second_ran;
  // One thread that has gone idle, as after earlier work.
  std::promise<void> warmed;
  ASSERT_TRUE(pool.spawn([&] { warmed.set_value(); }));
  warmed.get_future().wait();
  // Gives the warmed-up worker time to return to waiting, so the pool has an idle thread when the
  // next two tasks arrive.
  std::this_thread::sleep_for(50ms);
  // Queued back to back: the second must start while the first still blocks.
  ASSERT_TRUE(pool.spawn([released] { released.wait(); }));
  ASSERT_TRUE(pool.spawn([&] { second_ran.set_value(); }));
  // Were the second task stuck behind the first, this wait would run out, because release is set
  // only afterwards.
  EXPECT_EQ(second_ran.get_future().wait_for(5s), std::future_status::ready);
  release.set_value();
  EXPECT_TRUE(pool.shutdown(5s));
  EXPECT_FALSE(pool.spawn([] {}));
}

TEST(TaskPool, ShutdownRunsWhatWasQueued) {
  shell::TaskPool pool("test", 1);
  std::atomic<int> ran = 0;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(pool.spawn([&] { ran += 1; }));
  EXPECT_TRUE(pool.shutdown(5s));
  EXPECT_EQ(ran.load(), 20);
}

TEST(MainThread, WorkersWaitForTheLoopAndAreReleasedWhenItStops) {
  shell::MainThread main;  // this thread

  std::thread::id ran_on;
  std::promise<core::Result<int>> first;
  std::thread worker([&] {
    first.set_value(main.run<int>([&]() -> core::Result<int> {
      ran_on = std::this_thread::get_id();
      return 42;
    }));
  });
  // An asynchronous completion: the answer comes from a later main-loop callback.
  std::promise<core::Result<int>> later;
  std::thread waiter([&] {
    later.set_value(main.call<int>([&](std::function<void(core::Result<int>)> done) {
      g_timeout_add(
          20,
          [](gpointer data) {
            (*static_cast<std::function<void(core::Result<int>)>*>(data))(7);
            // The heap copy is freed here because G_SOURCE_REMOVE makes this the timer's single
            // run.
            delete static_cast<std::function<void(core::Result<int>)>*>(data);
            return G_SOURCE_REMOVE;
          },
          new std::function<void(core::Result<int>)>(done));
    }));
  });
  // One that is never answered: stop() must release it.
  std::promise<core::Result<int>> never;
  std::thread stuck([&] { never.set_value(main.call<int>([](auto) {})); });

  auto first_answer = first.get_future();
  auto later_answer = later.get_future();
  while (first_answer.wait_for(0s) != std::future_status::ready ||
         later_answer.wait_for(0s) != std::future_status::ready) {
    // The non-blocking iteration runs work posted by the workers; blocking on the futures here
    // would leave nobody to serve them.
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  auto value = first_answer.get();
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 42);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(*later_answer.get(), 7);

  // Let the unanswered call reach the loop, then stop.
  for (int i = 0; i < 50; ++i) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  main.stop();
  auto stuck_answer = never.get_future();
  ASSERT_EQ(stuck_answer.wait_for(5s), std::future_status::ready);
  auto refused = stuck_answer.get();
  EXPECT_FALSE(refused.ok());
  std::promise<bool> after_stop;
  std::thread late(
      [&] { after_stop.set_value(main.run<int>([] { return core::Result<int>(1); }).ok()); });
  EXPECT_FALSE(after_stop.get_future().get());

  worker.join();
  waiter.join();
  stuck.join();
  late.join();
  // Dispatches whatever is still pending in the default context before the test ends.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace
}  // namespace veska
