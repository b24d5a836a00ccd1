// Record composition: one fixed-length record per label, the header followed by
// the 8 lines, each behind a group separator and padded with blanks to
// MaxLineLength; and the checks a label must pass before it is written.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/label_lines.h"

namespace lbcv {

// The outcome of checking a label against maxLineLength. For a failure, line
// (1 to 8) is the label line where it arose and lineLength that line's length
// as read; for a failure of the whole record, and for Fits, both are 0.
struct RecordCheck {
  enum class Result { Fits, OverLong, Overflow, IllegalFunctionCall } result;
  int line;
  std::int64_t lineLength;
};

// Checks lines 1 to 8 in order, stopping at the first of: a line longer than
// maxLineLength (OverLong); more than 32,767 blanks to add (Overflow); a padded
// line or the record so far beyond 32,767 characters (IllegalFunctionCall).
RecordCheck CheckRecordLines(const LabelLineArray& labelLines, std::int32_t maxLineLength);

// Builds the record in the record_layout::RecordLength(maxLineLength) bytes at
// outputRecord: the 40 characters of recordHeader, then for each of lines 1 to 8 the group
// separator, the line as read and blanks up to maxLineLength. The lines must have passed
// CheckRecordLines.
void ComposeRecord(char* outputRecord, std::string_view recordHeader,
                   const LabelLineArray& labelLines, std::int32_t maxLineLength);

}  // namespace lbcv
