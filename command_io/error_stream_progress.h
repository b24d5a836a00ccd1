// A command's progress line on its error stream, among its messages: drawn
// only while standard error is a terminal, and never when the operator asks
// for quiet, so that a log file or a pipe gets no carriage returns.
#pragma once

#include <optional>
#include <ostream>

#include "console/clock.h"
#include "console/progress_line.h"
#include "files/system_calls.h"

namespace lbcv::command_io {

class ErrorStreamProgress {
 public:
  ErrorStreamProgress(std::ostream& err, SystemCalls& system, Clock& clock, bool quiet);
  ErrorStreamProgress(const ErrorStreamProgress&) = delete;
  ErrorStreamProgress& operator=(const ErrorStreamProgress&) = delete;

  // Whether the line is drawn at all.
  explicit operator bool() const { return line_.has_value(); }
  ProgressLine* operator->() { return &*line_; }

 private:
  // The line goes to the error stream's descriptor, the stream flushed first
  // so that the order of messages and line is kept; a stream that is not
  // standard error (a test's) gets the line itself.
  class StreamOutput final : public ProgressOutput {
   public:
    StreamOutput(std::ostream& err, SystemCalls& system, bool standardError)
        : err_(err), system_(system), standardError_(standardError) {}
    void Write(std::string_view text) override;
    std::size_t Columns() override;

   private:
    std::ostream& err_;
    SystemCalls& system_;
    bool standardError_;
  };

  StreamOutput output_;
  std::optional<ProgressLine> line_;
};

}  // namespace lbcv::command_io
