// A pool of worker threads, started on demand up to a fixed number.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veska::shell {

class TaskPool {
 public:
  TaskPool(std::string name, std::size_t max_threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Queues a task; false once the pool is shutting down (the task is dropped).
  bool spawn(std::function<void()> task);

  // Stops taking tasks, lets the queued and running ones finish, and waits up to `grace` for them.
  // Threads still busy after that are left to end with the process. True when all ended.
  bool shutdown(std::chrono::milliseconds grace);

 private:
  void work();

  std::string name_;
  std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::size_t running_threads_ = 0;
  bool stopping_ = false;
};

}  // namespace veska::shell
