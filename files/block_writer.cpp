// The block writer's two sides: Submit/Drain on the caller's thread, Run on
// the writer's. One mutex guards the counts and the outcome; the bytes of a
// block belong to one side at a time, handed over under the mutex.
#include "files/block_writer.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "posix/pending_signal.h"
#include "posix/signal_policy.h"

namespace lbcv {

BlockWriter::BlockWriter(SystemCalls& system, int descriptor, std::size_t blockSize,
                         std::size_t blockCount, Mode mode)
    : system_(system),
      descriptor_(descriptor),
      blockSize_(blockSize),
      mode_(mode),
      // Two at least: one queued while the caller fills the other.
      sizes_(std::max<std::size_t>(blockCount, 2), 0) {
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    blocks_.push_back(std::make_unique<char[]>(blockSize));
  }
  if (mode_ == Mode::InLine) return;
  // The thread takes the signal mask it is started with: all blocked but the
  // one that cuts its write short at an ending.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigdelset(&all, kWriterWakeSignal);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    mode_ = Mode::InLine;  // no thread to be had (a process limit): the caller writes
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BlockWriter::~BlockWriter() {
  if (mode_ == Mode::InLine) return;
  {
    std::unique_lock lock(mutex_);
    AwaitWriter(lock, [this] { return outcome_.error != 0 || done_ == submitted_; });
    stopping_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

bool BlockWriter::Submit(std::size_t size) {
  if (mode_ == Mode::InLine) {
    if (outcome_.error != 0) return false;
    sizes_[submitted_ % blocks_.size()] = size;
    ++submitted_;
    WriteQueuedBlock(nullptr);
    // Stopped inside it by an ending, the block is queued all the same: Resume goes on with it.
    return outcome_.error == 0 || outcome_.error == EINTR;
  }
  std::unique_lock lock(mutex_);
  // Room for this block and for the next one to fill, before it is queued:
  // an ending that stops the wait leaves the block with the caller.
  AwaitWriter(lock,
              [this] { return outcome_.error != 0 || submitted_ - done_ + 1 < blocks_.size(); });
  if (outcome_.error != 0) return false;
  sizes_[submitted_ % blocks_.size()] = size;
  ++submitted_;
  queued_.notify_one();
  return true;
}

bool BlockWriter::Interrupted() {
  if (mode_ == Mode::InLine) return outcome_.error == EINTR;
  std::lock_guard lock(mutex_);
  return outcome_.error == EINTR;
}

void BlockWriter::Resume(std::int64_t upTo) {
  if (mode_ == Mode::InLine) {
    if (outcome_.error != EINTR) return;
    outcome_.error = 0;
    limit_ = upTo;
    while (outcome_.error == 0 && done_ < submitted_) WriteQueuedBlock(nullptr);
    return;
  }
  std::lock_guard lock(mutex_);
  if (outcome_.error != EINTR) return;
  outcome_.error = 0;
  limit_ = upTo;
  queued_.notify_one();
}

BlockWriter::Outcome BlockWriter::Drain() {
  if (mode_ == Mode::InLine) return outcome_;
  std::unique_lock lock(mutex_);
  AwaitWriter(lock, [this] { return outcome_.error != 0 || done_ == submitted_; });
  return outcome_;
}

std::int64_t BlockWriter::Stored() {
  if (mode_ == Mode::InLine) return outcome_.stored;
  std::lock_guard lock(mutex_);
  return outcome_.stored;
}

// A write that waits for an output that takes nothing (a full pipe, a
// terminal that does not read) is interrupted once an ending signal is noted:
// the handlers run on the caller's thread, so the writer is sent the wake
// signal, again each time the wait looks, until its write gives up.
template <typename Done>
void BlockWriter::AwaitWriter(std::unique_lock<std::mutex>& lock, Done done) {
  constexpr std::chrono::milliseconds kLookAgain{50};
  while (!written_.wait_for(lock, kLookAgain, done)) {
    if (WaitsEnd()) pthread_kill(thread_.native_handle(), kWriterWakeSignal);
  }
}

void BlockWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    // After a failure nothing more is written: the blocks left are dropped.
    queued_.wait(lock, [this] { return stopping_ || (done_ < submitted_ && outcome_.error == 0); });
    if (done_ == submitted_ || outcome_.error != 0) return;  // stopping, nothing left to write
    WriteQueuedBlock(&lock);
    written_.notify_one();
  }
}

void BlockWriter::WriteQueuedBlock(std::unique_lock<std::mutex>* lock) {
  const std::size_t slot = done_ % blocks_.size();
  const std::size_t size = sizes_[slot];
  std::int64_t stored = outcome_.stored;
  const std::size_t allowed = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(size - offset_), std::max<std::int64_t>(limit_ - stored, 0)));
  const char* bytes = blocks_[slot].get() + offset_;
  if (lock != nullptr) lock->unlock();
  int error = WriteBytes(bytes, allowed, stored);
  if (lock != nullptr) lock->lock();
  offset_ += static_cast<std::size_t>(stored - outcome_.stored);
  outcome_.stored = stored;
  if (error == 0 && offset_ < size) error = EINTR;  // stopped at the limit
  outcome_.error = error;
  // A block stopped by an ending stays, to be gone on with; one that failed is done with.
  if (offset_ == size || (error != 0 && error != EINTR)) {
    ++done_;
    offset_ = 0;
  }
}

int BlockWriter::WriteBytes(const char* bytes, std::size_t size, std::int64_t& stored) {
  // A short write (a signal, a pipe) is tried again for the rest: the file
  // system is full, or refuses, only when it then takes nothing or fails.
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = system_.Write(descriptor_, bytes + done, size - done);
    if (written <= 0) return written < 0 ? static_cast<int>(-written) : ENOSPC;
    done += static_cast<std::size_t>(written);
    stored += written;
  }
  return 0;
}

}  // namespace lbcv
