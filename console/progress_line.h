// The progress of a long run on one line of a terminal, redrawn in place a
// few times a second, as `dd status=progress` draws it: the bytes read, the
// share of the input where its size is known, what has been made of them, the
// time and the rate. The clock is passed in and the line goes to an abstract
// output, so that nothing here needs a terminal or a real clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/clock.h"

namespace lbcv {

struct ProgressFigures {
  std::int64_t bytes = 0;        // read so far in this stage
  std::int64_t totalBytes = -1;  // the input's size; -1 when it is not known (a pipe)
  std::int64_t items = -1;       // labels or records made so far; -1 for none to show
  std::string_view itemNoun;     // in the singular: "label"
};

// Where the line is drawn: standard error at a terminal, a string in the tests.
class ProgressOutput {
 public:
  virtual ~ProgressOutput() = default;
  virtual void Write(std::string_view text) = 0;
  // The terminal's width in columns, looked at before each drawing (so that
  // a resize is followed); 0 when it is not known.
  virtual std::size_t Columns() { return 0; }
};

// The text of the line, without the carriage return that puts it in place:
// "stage: 52,428,800 bytes read (50%), 150,000 labels, 3 s, 17.5 MB/s".
// At most `width` columns: the fields that do not fit are left out, least
// important first: the rate, the time, the stage's name, the count made.
std::string ProgressText(std::string_view stage, const ProgressFigures& figures,
                         std::chrono::steady_clock::duration elapsed, std::size_t width = 79);

// A rate in bytes per second, with three significant digits and the SI prefix
// that dd uses: "999 B/s", "17.5 MB/s", "1.05 GB/s".
std::string ByteRate(double bytesPerSecond);

class ProgressLine {
 public:
  // The time between two drawings of the line; a run shorter than this shows none.
  static constexpr std::chrono::milliseconds kInterval{250};
  // The longest line drawn: one column short of a terminal's 80, and of a
  // narrower terminal's width.
  static constexpr std::size_t kWidth = 79;

  ProgressLine(Clock& clock, ProgressOutput& output);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // A stage begins: its name starts the line ("" for none), its time and rate
  // are counted from now.
  void Start(std::string_view stage);
  // Draws the figures when kInterval has passed since the last drawing (or
  // since the stage began); otherwise costs one look at the clock.
  void Update(const ProgressFigures& figures);
  // Blanks the line drawn, if any, and leaves the cursor at its column 1, so
  // that the next message starts a clean line. Safe to call again.
  void Clear();

 private:
  Clock& clock_;
  ProgressOutput& output_;
  std::string stage_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point due_;
  std::size_t shown_ = 0;  // the columns of the line on the screen, 0 for none
};

}  // namespace lbcv
