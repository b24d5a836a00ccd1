// CompressPool: a few threads that compress blocks while the caller goes on
// reading, handed back in the order they came. Blocks travel in batches, so
// that a volume of small blocks costs few hand-overs, and at most a fixed
// number of batches wait, so that memory stays flat however long the volume.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tape_image/block_compression.h"

namespace lbcv::tape {

// Blocks side by side, and what became of each.
struct BlockBatch {
  std::string bytes;                                   // the blocks, one after the other
  std::vector<std::size_t> ends;                       // where each block ends in `bytes`
  std::vector<std::optional<std::string>> compressed;  // each block's, when smaller

  std::string_view Block(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends[index - 1];
    return std::string_view(bytes).substr(begin, ends[index] - begin);
  }
};

class CompressPool {
 public:
  CompressPool(Compression compression, std::size_t threads);
  ~CompressPool();
  CompressPool(const CompressPool&) = delete;
  CompressPool& operator=(const CompressPool&) = delete;

  // Whether a further batch is taken without waiting.
  bool HasRoom() const;
  void Submit(BlockBatch batch);
  bool Empty() const;
  // The oldest batch, once it is compressed.
  BlockBatch TakeOldest();

 private:
  struct Job {
    BlockBatch batch;
    bool started = false;
    bool done = false;
  };
  void Work();

  Compression compression_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable work_;  // a batch to start, or the end
  std::condition_variable done_;  // a batch done
  std::deque<std::unique_ptr<Job>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lbcv::tape
