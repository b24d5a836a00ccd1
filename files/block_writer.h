// The block writer: full blocks of an output file are handed to one writer
// thread, which writes them in order while the caller fills the next one, so
// that composing records and the kernel's copy of them run side by side.
//
// A small ring of blocks, sized to stay in the cache, is shared by the two
// threads: the caller fills the block that Block() gives and hands it over with
// Submit(); it waits only when every block of the ring is still queued. The
// first failed write stops the writer for good: it writes nothing after it,
// and the caller learns of it at its next hand-over or at Drain(), with the
// number of bytes the file took in all, so that it can cut the file back to
// the last whole record it holds.
//
// The writer thread blocks every signal but the writer's wake signal: the
// endings and the stops are seen by the main thread alone, as before there was
// a writer. The SIGPIPE of a closed pipe, which the kernel sends to the thread
// that wrote, is lost with it: the caller sees EPIPE. Once an ending signal is
// noted, a wait for the writer sends it the wake signal, which cuts short a
// write that waits for an output that takes nothing; the writer then stops
// where the write stopped (EINTR), and the caller ends the run by the signal.
// Such a stop is not a failure: Resume makes the writer go on from the byte
// where it stopped, up to a limit, so that an ending can still write the
// records it wants whole (all of them, or the rest of the one that was cut).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "files/system_calls.h"

namespace lbcv {

class BlockWriter {
 public:
  // Threaded: a writer thread does the writes (InLine when no thread can be
  // started). InLine: Submit() writes the block before it returns (tests
  // whose fake system cannot be called from two threads).
  enum class Mode { Threaded, InLine };

  struct Outcome {
    std::int64_t stored = 0;  // bytes the file took, from the first block on
    int error = 0;            // errno of the first failed write; ENOSPC when one took nothing;
                              // EINTR while stopped by an ending (see Resume)
  };

  BlockWriter(SystemCalls& system, int descriptor, std::size_t blockSize, std::size_t blockCount,
              Mode mode);
  // Waits for the queued blocks to be written (or to fail) and ends the thread.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // The block to fill: blockSize bytes, the caller's until it is submitted.
  char* Block() { return blocks_[submitted_ % blocks_.size()].get(); }
  std::size_t BlockSize() const { return blockSize_; }
  // Queues the first `size` bytes of Block() and moves on to the next block.
  // False when an earlier write has failed, or when the writer is stopped by
  // an ending (before or during the wait for room): the block is then not
  // queued, and stays the caller's. Drain() tells the outcome.
  bool Submit(std::size_t size);
  // True while the writer is stopped by an ending (a write cut short by EINTR).
  bool Interrupted();
  // A writer stopped by an ending goes on where it stopped, until the file has
  // taken `upTo` bytes in all (counted as Outcome::stored) or everything
  // queued; it then stops again (EINTR) if bytes are left. Nothing otherwise.
  void Resume(std::int64_t upTo);
  // Waits until every queued block is written, or the first write failed.
  Outcome Drain();
  // The bytes the file has taken so far, without waiting.
  std::int64_t Stored();

 private:
  void Run();
  // Waits under `lock` until `done`, waking a writer stuck in a write once
  // an ending signal is noted.
  template <typename Done>
  void AwaitWriter(std::unique_lock<std::mutex>& lock, Done done);
  // Writes the queued block at done_ from offset_ on, no further than limit_
  // allows, with the mutex held by `lock` (released during the write when
  // threaded); moves on to the next block once this one is written whole.
  void WriteQueuedBlock(std::unique_lock<std::mutex>* lock);
  // Writes the bytes whole (a short write is tried again for the rest);
  // returns 0, or the errno of the failure; `stored` counts what was taken.
  int WriteBytes(const char* bytes, std::size_t size, std::int64_t& stored);

  SystemCalls& system_;
  const int descriptor_;
  const std::size_t blockSize_;
  Mode mode_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> sizes_;

  // Blocks are numbered from 0 as they are handed over; block n lives in ring
  // slot n % size. The caller alone changes submitted_ (under the mutex), so
  // it may read it without; done_ and outcome_ are the writer's.
  std::mutex mutex_;
  std::condition_variable queued_;   // the writer waits here for a block or the end
  std::condition_variable written_;  // the caller waits here for room or the drain
  std::size_t submitted_ = 0;
  std::size_t done_ = 0;
  std::size_t offset_ = 0;          // the bytes of block done_ already written
  std::int64_t limit_ = INT64_MAX;  // the writer stops once the file has taken this many
  bool stopping_ = false;
  Outcome outcome_;
  std::thread thread_;
};

}  // namespace lbcv
