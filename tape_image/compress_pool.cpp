// The pool's threads take the oldest block nobody has started; the caller
// takes the oldest block once it is done.
#include "tape_image/compress_pool.h"

namespace lbcv::tape {

CompressPool::CompressPool(Compression compression, std::size_t threads)
    : compression_(compression), capacity_(threads * 4) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

CompressPool::~CompressPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool CompressPool::HasRoom() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size() < capacity_;
}

bool CompressPool::Empty() const {
  const std::lock_guard lock(mutex_);
  return jobs_.empty();
}

void CompressPool::Submit(std::string block) {
  auto job = std::make_unique<Job>();
  job->block = std::move(block);
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

CompressPool::Done CompressPool::TakeOldest() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.front()->done; });
  std::unique_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  return {std::move(job->block), std::move(job->compressed)};
}

void CompressPool::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    Job* next = nullptr;
    changed_.wait(lock, [&] {
      for (const auto& job : jobs_) {
        if (!job->started) {
          next = job.get();
          return true;
        }
      }
      return stopping_;
    });
    if (next == nullptr) return;
    next->started = true;
    lock.unlock();
    std::optional<std::string> compressed = CompressBlock(next->block, compression_);
    lock.lock();
    next->compressed = std::move(compressed);
    next->done = true;
    changed_.notify_all();
  }
}

}  // namespace lbcv::tape
