#include "shell/task_pool.h"

#include <glib.h>

#include <exception>

namespace veska::shell {

TaskPool::TaskPool(std::string name, std::size_t max_threads)
    : name_(std::move(name)), max_threads_(max_threads == 0 ? 1 : max_threads) {}

TaskPool::~TaskPool() {
  shutdown(std::chrono::milliseconds(0));
}

bool TaskPool::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  queue_.push_back(std::move(task));
  // Idle threads that were woken but have not taken their task yet still count as idle: start a
  // thread whenever more tasks wait than there are idle threads, so a long task (a dialog) never
  // holds up one queued behind it.
  if (queue_.size() > idle_ && threads_.size() < max_threads_) {
    ++running_threads_;
    threads_.emplace_back([this] { work(); });
  } else {
    wake_.notify_one();
  }
  return true;
}

void TaskPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      continue;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      g_warning("%s task failed: %s", name_.c_str(), e.what());
    } catch (...) {
      g_warning("%s task failed", name_.c_str());
    }
    task = nullptr;  // release what the task held before taking the lock again
    lock.lock();
  }
  --running_threads_;
  ended_.notify_all();
}

bool TaskPool::shutdown(std::chrono::milliseconds grace) {
  std::vector<std::thread> threads;
  bool all_ended;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    all_ended = ended_.wait_for(lock, grace, [this] { return running_threads_ == 0; });
    threads.swap(threads_);
  }
  for (auto& thread : threads) {
    if (all_ended) {
      thread.join();
    } else {
      thread.detach();
    }
  }
  return all_ended;
}

}  // namespace veska::shell
