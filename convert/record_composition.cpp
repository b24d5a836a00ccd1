// Record composition: the checks on a label's lines and the record built from
// its header and padded lines.
#include "convert/record_composition.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "convert/record_layout.h"
#include "convert/short_copy.h"

namespace lbcv {

namespace {

namespace layout = record_layout;

// The longest text the program holds; a padded line, the record body and the
// whole record must each stay within it.
constexpr std::int64_t kTextLimit = 32767;

}  // namespace

RecordCheck CheckRecordLines(const LabelLineArray& LabelLines, std::int32_t MaxLineLength) {
  using Result = RecordCheck::Result;
  // Up to the longest MaxLineLength no pad count, padded line or record goes
  // beyond the limits: only a line longer than MaxLineLength can stop it.
  if (MaxLineLength >= 0 && MaxLineLength <= layout::kLongestMaxLineLength) {
    for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
      const std::size_t lineLength = LabelLines[static_cast<std::size_t>(line)].size();
      if (lineLength > static_cast<std::size_t>(MaxLineLength)) {
        return {Result::OverLong, line, static_cast<std::int64_t>(lineLength)};
      }
    }
    return {Result::Fits, 0, 0};
  }
  std::int64_t bodyLength = 0;
  for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
    auto lineLength = static_cast<std::int64_t>(LabelLines[static_cast<std::size_t>(line)].size());
    // The pad count is a 32-bit integer: a difference outside that range
    // overflows, as it would in the arithmetic it is computed in.
    std::int64_t padCount = MaxLineLength - lineLength;
    if (padCount < std::numeric_limits<std::int32_t>::min()) {
      return {Result::Overflow, line, lineLength};
    }
    if (padCount < 0) return {Result::OverLong, line, lineLength};
    // The blanks are made as one text whose length is a 16-bit count.
    if (padCount > kTextLimit) return {Result::Overflow, line, lineLength};
    if (lineLength + padCount > kTextLimit) return {Result::IllegalFunctionCall, line, lineLength};
    bodyLength += 1 + lineLength + padCount;
    if (bodyLength > kTextLimit) return {Result::IllegalFunctionCall, line, lineLength};
  }
  if (layout::kHeaderLength + bodyLength > kTextLimit) {
    return {Result::IllegalFunctionCall, 0, 0};
  }
  return {Result::Fits, 0, 0};
}

void ComposeRecord(char* OutputRecord, std::string_view RecordHeader,
                   const LabelLineArray& LabelLines, std::int32_t MaxLineLength) {
  auto width = static_cast<std::size_t>(MaxLineLength);
  char* out = OutputRecord;
  std::memcpy(out, RecordHeader.data(), layout::kHeaderLength);
  out += layout::kHeaderLength;
  // Blanks over the whole body first: one fill instead of one per line.
  std::memset(out, ' ', layout::kLinesPerLabel * (width + 1));
  for (int line = 1; line <= layout::kLinesPerLabel; ++line) {
    const std::string_view text = LabelLines[static_cast<std::size_t>(line)];
    *out++ = layout::kGroupSeparator;
    CopyShort(out, text.data(), text.size());
    out += width;
  }
}

}  // namespace lbcv
