// The flags behind PendingSignal and the self-pipe that wakes the waits.
// Lock-free atomics: the handlers write them, the writer thread reads them.
#include "posix/pending_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace lbcv {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free flags");

std::atomic<int> pendingSignal = 0;
std::atomic<int> endingSignals = 0;
std::atomic<bool> hangupArrived = false;
int wakePipe[2] = {-1, -1};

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

void NoteEndingSignal(int signalNumber) {
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signalNumber);
  endingSignals.fetch_add(1);
  if (signalNumber == SIGHUP) hangupArrived = true;
  if (wakePipe[1] >= 0) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], "!", 1);
    errno = savedErrno;
  }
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
