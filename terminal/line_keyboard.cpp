// Answer lines from a standard input that is not a terminal, read in blocks.
#include "terminal/line_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "posix/pending_signal.h"

namespace lbcv {

bool LineKeyboard::Fill() {
  while (!ended_) {
    // Wait for input or for an ending signal, whichever comes first.
    std::array<pollfd, 2> waits{{{fd_, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}}};
    const nfds_t watched = waits[1].fd >= 0 ? 2 : 1;
    if (poll(waits.data(), watched, -1) < 0 && errno == EINTR && PendingSignal() == 0) continue;
    if (PendingSignal() != 0) return false;
    ssize_t count = read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      start_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
    // A signal that ends the run stops the wait; any other (a resize) does not.
    if (count < 0 && errno == EINTR && PendingSignal() == 0) continue;
    if (count < 0 && errno == EINTR) return false;
    ended_ = true;  // the end of the input, or an error that nothing can mend
  }
  return false;
}

std::optional<std::string> LineKeyboard::NextLine() {
  std::string line;
  std::size_t lineBytes = 0;  // the whole line's bytes, also those dropped
  bool lastWasCr = false;
  while (true) {
    if (start_ == end_ && !Fill()) {
      if (lineBytes == 0 || PendingSignal() != 0) return std::nullopt;
      break;  // a last line without LF
    }
    const char* begin = buffer_.data() + start_;
    const char* stop = buffer_.data() + end_;
    const char* lf = std::find(begin, stop, '\n');
    auto piece = static_cast<std::size_t>(lf - begin);
    if (piece > 0) {
      // One byte more than an answer keeps: a CR there may still be the one before the LF.
      std::size_t room = kMaxAnswerBytes + 1 - std::min(line.size(), kMaxAnswerBytes + 1);
      line.append(begin, std::min(piece, room));
      lineBytes += piece;
      lastWasCr = *(lf - 1) == '\r';
    }
    start_ += piece;
    if (lf != stop) {
      ++start_;
      if (lastWasCr && lineBytes <= line.size()) line.pop_back();
      break;
    }
  }
  if (line.size() > kMaxAnswerBytes) line.resize(kMaxAnswerBytes);
  return line;
}

}  // namespace lbcv
