#include "command_io/error_stream_progress.h"

#include <unistd.h>

namespace lbcv::command_io {

ErrorStreamProgress::ErrorStreamProgress(std::ostream& err, SystemCalls& system, Clock& clock,
                                         bool quiet)
    : output_(err) {
  if (!quiet && system.IsTerminal(STDERR_FILENO)) line_.emplace(clock, output_);
}

// Flushed at once: the line is seen as it is drawn, not when the stream next fills.
void ErrorStreamProgress::StreamOutput::Write(std::string_view text) {
  err_.write(text.data(), static_cast<std::streamsize>(text.size()));
  err_.flush();
}

}  // namespace lbcv::command_io
