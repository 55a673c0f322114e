/*
 * Queues closures as GLib sources on the default main context and tracks callers blocked on their
 * results. A call from another thread is enlisted, posted, awaited, then delisted; stop() cancels
 * those still enlisted. Construct the object on the main thread, whose id it records.
 */
#include "shell/main_thread.h"

#include <glib.h>

#include <atomic>

namespace veska::shell {

namespace {

std::atomic<std::thread::id> g_main_id;

gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) {
  // Runs when GLib drops the source, so the closure is freed even if it never ran.
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

MainThread::MainThread() : main_id_(std::this_thread::get_id()) {
  g_main_id = main_id_;
}

bool MainThread::is_main_thread() {
  return std::this_thread::get_id() == g_main_id.load();
}

void MainThread::post(std::function<void()> fn) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(fn)),
                  delete_posted);
}

core::Status MainThread::run_status(std::function<core::Status()> fn) {
  auto result = run<bool>([fn = std::move(fn)]() -> core::Result<bool> {
    auto status = fn();
    if (!status.ok()) return std::move(status).take_error();
    return true;
  });
  if (!result.ok()) return std::move(result).take_error();
  return {};
}

bool MainThread::enlist(const std::shared_ptr<detail::PendingBase>& pending) {
  std::lock_guard lock(mutex_);
  if (stopped_) return false;
  waiting_.insert(pending);
  return true;
}

void MainThread::delist(const std::shared_ptr<detail::PendingBase>& pending) {
  std::lock_guard lock(mutex_);
  waiting_.erase(pending);
}

void MainThread::iterate_until(const std::function<bool()>& finished) {
  while (!finished()) g_main_context_iteration(nullptr, TRUE);
}

void MainThread::stop() {
  std::set<std::shared_ptr<detail::PendingBase>> waiting;
  {
    std::lock_guard lock(mutex_);
    // Sharing one lock with the swap leaves no gap: enlist() either refuses a call or adds it in
    // time to be cancelled below.
    stopped_ = true;
    waiting.swap(waiting_);
  }
  // Runs without mutex_, which woken callers need in delist(); their erase then finds nothing.
  for (const auto& pending : waiting) pending->cancel();
}

}  // namespace veska::shell
