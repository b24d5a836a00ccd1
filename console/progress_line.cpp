// The progress line: its text, and its drawing by carriage return and blanks,
// which every terminal understands without a control sequence.
#include "console/progress_line.h"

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
                         std::chrono::steady_clock::duration elapsed) {
  std::string text;
  if (!stage.empty()) text += std::string(stage) + ": ";
  text += Grouped(figures.bytes) + " bytes read";
  if (figures.totalBytes > 0) {
    // Truncated, not rounded: 999 of 1,000 bytes shows 99%. A count past the total stays at 100%.
    const std::int64_t percent =
        figures.bytes >= figures.totalBytes
            ? 100
            : static_cast<std::int64_t>(static_cast<double>(figures.bytes) * 100 /
                                        static_cast<double>(figures.totalBytes));
    text += " (" + std::to_string(percent) + "%)";
  }
  // A negative count leaves the items out; zero is still shown.
  if (figures.items >= 0) text += ", " + Counted(figures.items, figures.itemNoun);
  const double seconds = std::chrono::duration<double>(elapsed).count();
  text += ", " + std::to_string(static_cast<std::int64_t>(seconds)) + " s";
  if (seconds > 0) text += ", " + ByteRate(static_cast<double>(figures.bytes) / seconds);
  return text;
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
  // Counted from this drawing, not from the missed due time, so a late update is not followed by a
  // burst.
  due_ = now + kInterval;
  std::string text = ProgressText(stage_, figures, now - start_);
  if (text.size() > kWidth) text.resize(kWidth);
  const std::size_t columns = text.size();
  // Blanks over what is left of a longer line before.
  if (columns < shown_) text.append(shown_ - columns, ' ');
  output_.Write("\r" + text);
  // The length without padding: after 40 columns, a text of 35 gets five blanks and 35 is stored.
  shown_ = columns;
}

void ProgressLine::Clear() {
  if (shown_ == 0) return;
  // The second carriage return leaves the cursor in the first column for whatever is written next.
  output_.Write("\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
}

}  // namespace lbcv
