// CompressPool: a few threads that compress blocks while the caller goes on
// reading, handed back in the order they came. At most a fixed number of
// blocks wait, so that memory stays flat however long the volume.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tape_image/block_compression.h"

namespace lbcv::tape {

class CompressPool {
 public:
  CompressPool(Compression compression, std::size_t threads);
  ~CompressPool();
  CompressPool(const CompressPool&) = delete;
  CompressPool& operator=(const CompressPool&) = delete;

  struct Done {
    std::string block;                      // as it came
    std::optional<std::string> compressed;  // when smaller
  };

  // Whether a further block is taken without waiting.
  bool HasRoom() const;
  void Submit(std::string block);
  bool Empty() const;
  // The oldest block, once it is compressed.
  Done TakeOldest();

 private:
  struct Job {
    std::string block;
    std::optional<std::string> compressed;
    bool started = false;
    bool done = false;
  };
  void Work();

  Compression compression_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Job>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lbcv::tape
