// The block writer's two sides: Submit/Drain on the caller's thread, Run on
// the writer's. One mutex guards the counts and the outcome; the bytes of a
// block belong to one side at a time, handed over under the mutex.
#include "files/block_writer.h"

#include <pthread.h>
#include <signal.h>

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
      sizes_(blockCount, 0) {
  for (std::size_t i = 0; i < blockCount; ++i) {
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
    outcome_.error = WriteBlock(Block(), size, outcome_.stored);
    return outcome_.error == 0;
  }
  std::unique_lock lock(mutex_);
  if (outcome_.error != 0) return false;
  sizes_[submitted_ % blocks_.size()] = size;
  ++submitted_;
  queued_.notify_one();
  // The next block to fill must not be one the writer still has.
  AwaitWriter(lock, [this] { return outcome_.error != 0 || submitted_ - done_ < blocks_.size(); });
  return outcome_.error == 0;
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
    if (PendingSignal() != 0) pthread_kill(thread_.native_handle(), kWriterWakeSignal);
  }
}

void BlockWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    // After a failure nothing more is written: the blocks left are dropped.
    queued_.wait(lock, [this] { return stopping_ || (done_ < submitted_ && outcome_.error == 0); });
    if (done_ == submitted_ || outcome_.error != 0) return;  // stopping, nothing left to write
    const std::size_t slot = done_ % blocks_.size();
    const std::size_t size = sizes_[slot];
    std::int64_t stored = outcome_.stored;
    lock.unlock();
    const int error = WriteBlock(blocks_[slot].get(), size, stored);
    lock.lock();
    outcome_.stored = stored;
    outcome_.error = error;
    ++done_;
    written_.notify_one();
  }
}

int BlockWriter::WriteBlock(const char* bytes, std::size_t size, std::int64_t& stored) {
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
