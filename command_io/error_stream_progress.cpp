#include "command_io/error_stream_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

#include "files/stream_write.h"

namespace lbcv::command_io {

ErrorStreamProgress::ErrorStreamProgress(std::ostream& err, SystemCalls& system, Clock& clock,
                                         bool quiet)
    : output_(err, system, &err == &std::cerr) {
  if (!quiet && system.IsTerminal(STDERR_FILENO)) line_.emplace(clock, output_);
}

// Seen at once, as it is drawn; a write that Ctrl+S holds up ends on a signal,
// and the clearing after it still gets its bounded wait.
void ErrorStreamProgress::StreamOutput::Write(std::string_view text) {
  if (!standardError_) {
    err_.write(text.data(), static_cast<std::streamsize>(text.size()));
    err_.flush();
    return;
  }
  err_.flush();
  WriteToStream(system_, STDERR_FILENO, text);
}

// Looked at for every drawing, a few times a second: a resize is followed
// without a handler of its own.
std::size_t ErrorStreamProgress::StreamOutput::Columns() {
  winsize size{};
  if (!standardError_) return 0;
  if (system_.Ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace lbcv::command_io
