// Runs work on the shell's pool for blocking work and waits for its result (from a command task,
// never from the main thread).
#pragma once

#include <exception>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/result.h"
#include "shell/app.h"

namespace veska::commands {

inline constexpr const char* kBlockingTaskCancelled = "the blocking task was cancelled";

// `work` returns a core::Result<T>; it may own move-only things (files), which go with it.
template <class F>
auto run_blocking(shell::App& app, F work) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> future = promise->get_future();
  auto owned = std::make_shared<F>(std::move(work));
  // The task holds the only reference to the promise, so a dropped task breaks it.
  app.spawn_blocking([promise = std::move(promise), owned = std::move(owned)]() {
    try {
      promise->set_value((*owned)());
    } catch (const std::exception& e) {
      promise->set_value(core::fail(std::string("the blocking task failed: ") + e.what()));
    } catch (...) {
      promise->set_value(core::fail("the blocking task failed"));
    }
  });
  try {
    return future.get();
  } catch (const std::future_error&) {
    return core::fail(kBlockingTaskCancelled);
  }
}

}  // namespace veska::commands
