// The flags behind PendingSignal and the self-pipe that wakes the waits.
// Lock-free atomics: the handlers write them, the writer thread reads them.
#include "posix/pending_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "console/ending.h"

namespace lbcv {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free flags");

std::atomic<int> pendingSignal = 0;
std::atomic<int> endingSignals = 0;
std::atomic<bool> hangupArrived = false;
std::atomic<int> noticedCount = 0;  // signals come by the first notice; 0 before it
// When the outlasting waits give up: monotonic nanoseconds, 0 for no
// outlasting wait, kNoLimit for none before a further signal.
constexpr std::int64_t kNoLimit = INT64_MAX;
std::atomic<std::int64_t> outlastUntil = 0;
int wakePipe[2] = {-1, -1};

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int PendingSignal() {
  return pendingSignal.load();
}

int EndingSignalCount() {
  return endingSignals.load();
}

bool HangupArrived() {
  return hangupArrived.load();
}

// Counted before it is made pending: whoever sees it pending counts it among
// those that the notice covers.
void NoteEndingSignal(int signalNumber) {
  endingSignals.fetch_add(1);
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signalNumber);
  if (signalNumber == SIGHUP) hangupArrived = true;
  if (wakePipe[1] >= 0) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], "!", 1);
    errno = savedErrno;
  }
}

int NoticeEndingSignal() {
  const int signalNumber = pendingSignal.load();
  if (signalNumber == 0) return 0;
  int none = 0;
  noticedCount.compare_exchange_strong(none, endingSignals.load());
  return signalNumber;
}

void ThrowIfEndingSignal() {
  if (const int signalNumber = NoticeEndingSignal(); signalNumber != 0) {
    throw SignalEnding{signalNumber};
  }
}

bool FurtherEndingSignal() {
  return endingSignals.load() > noticedCount.load();
}

void OutlastNoticedSignals(int milliseconds) {
  NoticeEndingSignal();
  TakeSignalWakeUps();
  outlastUntil = milliseconds == 0
                     ? kNoLimit
                     : MonotonicNanoseconds() + std::int64_t{milliseconds} * 1'000'000;
}

void StopOutlasting() {
  outlastUntil = 0;
}

bool OutlastingWithoutLimit() {
  return outlastUntil.load() == kNoLimit && !FurtherEndingSignal();
}

bool WaitsEnd() {
  if (pendingSignal.load() == 0) return false;
  const std::int64_t until = outlastUntil.load();
  if (until == 0 || FurtherEndingSignal()) return true;
  return until != kNoLimit && MonotonicNanoseconds() >= until;
}

int SignalWakeDescriptor() {
  return wakePipe[0];
}

// Above the standard descriptors: a closed standard output must stay closed,
// not become the wake pipe.
void OpenSignalWakePipe() {
  if (wakePipe[0] >= 0) return;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  for (int& end : ends) {
    if (end > STDERR_FILENO) continue;
    const int moved = fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(end);
    end = moved;
  }
  if (ends[0] < 0 || ends[1] < 0) {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
    return;
  }
  wakePipe[0] = ends[0];
  wakePipe[1] = ends[1];
}

void TakeSignalWakeUps() {
  if (wakePipe[0] < 0) return;
  char bytes[16];
  while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

void EndBySignal(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signalNumber);
  _exit(128 + signalNumber);
}

}  // namespace lbcv
