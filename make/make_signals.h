// The signals of `lbcv-records make`. Ctrl+C, SIGTERM and SIGHUP are noted and
// the conversion stops between two records; a second one ends the process at
// once, for a writer that a stalled reader holds. SIGPIPE is noted too (the
// write into the closed pipe then fails with EPIPE) unless it was ignored, and
// SIGXFSZ is ignored, so that a file-size limit is a failed write like a full disk.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "files/system_calls.h"

namespace lbcv::make {

void InstallMakeSignalHandlers();

// True when a closed pipe ends the run by SIGPIPE (the caller did not ignore it).
bool BrokenPipeEndsTheRun();

// The real system calls, except that a read interrupted by a noted signal
// gives up with EINTR instead of waiting on: an idle pipe cannot hold off Ctrl+C.
class InterruptibleSystemCalls final : public SystemCalls {
 public:
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override;
};

}  // namespace lbcv::make
