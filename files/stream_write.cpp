// The bounded write to a watched stream.
#include "files/stream_write.h"

#include <fcntl.h>

#include "posix/pending_signal.h"

namespace lbcv {

namespace {

// As long as an ending waits to finish a record cut in a pipe.
constexpr int kEndingWaitMilliseconds = 1000;

}  // namespace

bool WriteToStream(SystemCalls& system, int descriptor, std::string_view bytes) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  const bool ending = PendingSignal() != 0 && !OutlastingWithoutLimit();
  if (ending) OutlastNoticedSignals(kEndingWaitMilliseconds);
  while (!bytes.empty()) {
    const ssize_t written = system.Write(descriptor, bytes.data(), bytes.size());
    if (written <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (ending) StopOutlasting();
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags);
  return bytes.empty();
}

}  // namespace lbcv
