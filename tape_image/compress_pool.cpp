// The pool's threads take the oldest batch nobody has started, each with a
// compressor of its own; the caller takes the oldest batch once it is done.
#include "tape_image/compress_pool.h"

namespace lbcv::tape {

// Capacity counts batches from Submit until TakeOldest, finished ones included: 4 threads allow 8.
CompressPool::CompressPool(Compression compression, std::size_t threads)
    : compression_(compression), capacity_(threads * 2) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

CompressPool::~CompressPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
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

// Does not check the capacity itself; the caller asks HasRoom first.
void CompressPool::Submit(BlockBatch batch) {
  auto job = std::make_unique<Job>();
  job->batch = std::move(batch);
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  work_.notify_one();
}

// The pool must not be empty, since front() needs an element. Waiting for the front job alone,
// even when later ones are done, keeps the batches in order.
BlockBatch CompressPool::TakeOldest() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return jobs_.front()->done; });
  std::unique_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  return std::move(job->batch);
}

void CompressPool::Work() {
  BlockCompressor compressor(compression_);
  std::unique_lock lock(mutex_);
  while (true) {
    Job* next = nullptr;
    work_.wait(lock, [&] {
      for (const auto& job : jobs_) {
        if (!job->started) {
          next = job.get();
          return true;
        }
      }
      // Reached only when no batch is left unstarted, so batches still queued at destruction are
      // compressed before the threads end.
      return stopping_;
    });
    if (next == nullptr) return;
    next->started = true;
    // The job is used unlocked: `started` keeps other threads off it, TakeOldest leaves it queued
    // until `done`, and the unique_ptr holds its address while the deque changes.
    lock.unlock();
    BlockBatch& batch = next->batch;
    batch.compressed.assign(batch.ends.size(), std::nullopt);
    std::string out;
    for (std::size_t index = 0; index < batch.ends.size(); ++index) {
      if (compressor.Compress(batch.Block(index), out)) batch.compressed[index] = out;
    }
    lock.lock();
    next->done = true;
    done_.notify_all();
  }
}

}  // namespace lbcv::tape
