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
  class StreamOutput final : public ProgressOutput {
   public:
    explicit StreamOutput(std::ostream& err) : err_(err) {}
    void Write(std::string_view text) override;

   private:
    std::ostream& err_;
  };

  StreamOutput output_;
  std::optional<ProgressLine> line_;
};

}  // namespace lbcv::command_io
