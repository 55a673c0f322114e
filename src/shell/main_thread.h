// Carrying work to the toolkit's main thread (the GLib default main context) from any thread.
//
// Work always goes through g_idle_add_full: g_main_context_invoke would run it on the calling
// thread whenever that thread can acquire the context (e.g. before the loop runs).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "core/result.h"

namespace veska::shell {

namespace detail {

struct PendingBase {
  virtual ~PendingBase() = default;
  virtual void cancel() = 0;
};

template <class T>
struct Pending : PendingBase, std::enable_shared_from_this<Pending<T>> {
  std::mutex mutex;
  std::condition_variable done_cv;
  std::optional<core::Result<T>> value;

  bool finished() {
    std::lock_guard lock(mutex);
    return value.has_value();
  }
  void finish(core::Result<T> result) {
    {
      std::lock_guard lock(mutex);
      if (value) return;  // answered or cancelled already
      value.emplace(std::move(result));
    }
    done_cv.notify_all();
  }
  void cancel() override { finish(core::fail("the application is closing")); }
};

}  // namespace detail

class MainThread {
 public:
  // Records the calling thread as the main thread.
  MainThread();

  bool is_main() const { return std::this_thread::get_id() == main_id_; }
  static bool is_main_thread();

  // Queues fn on the main loop without waiting (also after stop(): the final drain runs it).
  static void post(std::function<void()> fn);

  // Runs `start` on the main thread and waits until it (or a main-thread callback it set up) calls
  // the completion it was given. From the main thread itself, `start` runs at once and the loop is
  // iterated until the completion comes. Fails once the loop has stopped.
  template <class T>
  core::Result<T> call(std::function<void(std::function<void(core::Result<T>)>)> start) {
    auto pending = std::make_shared<detail::Pending<T>>();
    auto done = [pending](core::Result<T> result) { pending->finish(std::move(result)); };
    if (is_main()) {
      start(done);
      iterate_until([&] { return pending->finished(); });
    } else {
      if (!enlist(pending)) return core::fail("the application is closing");
      post([pending, start = std::move(start), done]() mutable {
        if (!pending->finished()) start(done);
      });
      std::unique_lock lock(pending->mutex);
      pending->done_cv.wait(lock, [&] { return pending->value.has_value(); });
      lock.unlock();
      delist(pending);
    }
    std::lock_guard lock(pending->mutex);
    return std::move(*pending->value);
  }

  // Runs fn on the main thread and waits for its result.
  template <class T>
  core::Result<T> run(std::function<core::Result<T>()> fn) {
    return call<T>([fn = std::move(fn)](std::function<void(core::Result<T>)> done) { done(fn()); });
  }
  core::Status run_status(std::function<core::Status()> fn);

  // After the loop has ended: refuse new calls and fail every call still waiting.
  void stop();

 private:
  bool enlist(const std::shared_ptr<detail::PendingBase>& pending);
  void delist(const std::shared_ptr<detail::PendingBase>& pending);
  static void iterate_until(const std::function<bool()>& finished);

  std::thread::id main_id_;
  std::mutex mutex_;
  bool stopped_ = false;
  std::set<std::shared_ptr<detail::PendingBase>> waiting_;
};

}  // namespace veska::shell
