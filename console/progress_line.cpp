// The progress line: its text, and its drawing by carriage return and blanks,
// which every terminal understands without a control sequence.
#include "console/progress_line.h"

#include <algorithm>
#include <cstdio>

#include "console/grouped_number.h"

namespace lbcv {

std::string ByteRate(double bytesPerSecond) {
  static constexpr const char* kUnits[] = {"B/s", "kB/s", "MB/s", "GB/s", "TB/s", "PB/s"};
  std::size_t unit = 0;
  double value = bytesPerSecond < 0 ? 0 : bytesPerSecond;
  // 999.5 and above would round to 1000 in the unit below.
  while (value >= 999.5 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  // Three significant digits above plain bytes, with limits set where rounding would add a digit:
  // 9.995 gives "10.0", not "10.00". A rate of 1,234,567 is divided twice and reads "1.23 MB/s".
  const int decimals = unit == 0 || value >= 99.95 ? 0 : value >= 9.995 ? 1 : 2;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, kUnits[unit]);
  return text;
}

std::string ProgressText(std::string_view stage, const ProgressFigures& figures,
                         std::chrono::steady_clock::duration elapsed, std::size_t width) {
  // The fields, most important first; those that do not fit are left out
  // from the end, and the bytes read, which always stay, are cut last.
  std::string bytes = Grouped(figures.bytes) + " bytes read";
  if (figures.totalBytes > 0) {
    const std::int64_t percent =
        figures.bytes >= figures.totalBytes
            ? 100
            : static_cast<std::int64_t>(static_cast<double>(figures.bytes) * 100 /
                                        static_cast<double>(figures.totalBytes));
    bytes += " (" + std::to_string(percent) + "%)";
  }
  std::string items;
  if (figures.items >= 0) items = ", " + Counted(figures.items, figures.itemNoun);
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const std::string time = ", " + std::to_string(static_cast<std::int64_t>(seconds)) + " s";
  std::string rate;
  if (seconds > 0) rate = ", " + ByteRate(static_cast<double>(figures.bytes) / seconds);
  const std::string prefix = stage.empty() ? std::string() : std::string(stage) + ": ";
  const std::string candidates[] = {prefix + bytes + items + time + rate,
                                    prefix + bytes + items + time, prefix + bytes + items,
                                    bytes + items, bytes};
  for (const std::string& text : candidates) {
    if (text.size() <= width) return text;
  }
  return bytes.substr(0, width);
}

ProgressLine::ProgressLine(Clock& clock, ProgressOutput& output)
    : clock_(clock), output_(output), start_(clock.Now()), due_(start_ + kInterval) {}

// shown_ is kept, so the new stage's first line still blanks out the rest of the old one.
void ProgressLine::Start(std::string_view stage) {
  stage_ = stage;
  start_ = clock_.Now();
  due_ = start_ + kInterval;
}

void ProgressLine::Update(const ProgressFigures& figures) {
  const auto now = clock_.Now();
  if (now < due_) return;
  due_ = now + kInterval;
  // One column short of the terminal's width, so that the line never wraps
  // and the carriage return always finds its start.
  const std::size_t columns = output_.Columns();
  const std::size_t width = columns > 1 ? std::min(columns - 1, kWidth) : kWidth;
  std::string text = ProgressText(stage_, figures, now - start_, width);
  const std::size_t length = text.size();
  // Blanks over what is left of a longer line before, within the width.
  const std::size_t blanks = std::min(shown_, width);
  if (length < blanks) text.append(blanks - length, ' ');
  output_.Write("\r" + text);
  shown_ = length;
}

// Within the width too: on a terminal narrowed since the drawing, blanks past
// it would wrap onto a row of their own.
void ProgressLine::Clear() {
  if (shown_ == 0) return;
  const std::size_t columns = output_.Columns();
  const std::size_t blanks = columns > 1 ? std::min(shown_, columns - 1) : shown_;
  output_.Write("\r" + std::string(blanks, ' ') + "\r");
  shown_ = 0;
}

}  // namespace lbcv
