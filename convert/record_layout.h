// The label record file's layout: one fixed-length record per label, a
// 40-character header and the 8 label lines, each introduced by the group
// separator and padded with blanks to MaxLineLength.
//
// This is the one definition of the layout; the converter writes by it and
// lbcv-records reads by it.
#pragma once

#include <cstdint>
#include <string_view>

#include "bytes/decimal_digits.h"

namespace lbcv::record_layout {

inline constexpr char kRecordSeparator = 30;  // position 1 of every header
inline constexpr char kGroupSeparator = 29;   // in front of every label line
inline constexpr int kHeaderLength = 40;
inline constexpr int kLinesPerLabel = 8;

// Header positions, counted from 1 as in the record's description.
inline constexpr int kSequencePosition = 3;  // 9 characters, right-justified
inline constexpr int kSequenceWidth = 9;
inline constexpr int kZipPosition = 12;  // 10 characters, left-justified
inline constexpr int kZipWidth = 10;
inline constexpr int kZerosPosition = 22;  // positions 22 to 26 hold "0"
inline constexpr int kZerosWidth = 5;
inline constexpr int kFlagPosition = 27;    // "1": see kAsteriskRun
inline constexpr int kBlanksPosition = 28;  // 13 blanks to position 40
inline constexpr int kBlanksWidth = 13;

// The asterisk flag is "1" when this run lies within the first kFlagWindow
// characters of label line 1.
inline constexpr std::string_view kAsteriskRun = "******";
inline constexpr int kFlagWindow = 10;

// The converter's texts hold at most 32,767 characters, so no record is longer
// than the one for this MaxLineLength (32,760 characters).
inline constexpr std::int64_t kLongestMaxLineLength = 4089;

// 40 + 8 x (L + 1).
constexpr std::int64_t RecordLength(std::int64_t maxLineLength) {
  return kHeaderLength + kLinesPerLabel * (maxLineLength + 1);
}

// Position (from 1) of the group separator in front of line i (1 to 8).
constexpr std::int64_t LineFieldPosition(int line, std::int64_t maxLineLength) {
  return 41 + (line - 1) * (maxLineLength + 1);
}

// Positions 3 to 11 for the labelCount-th label (labelCount >= 0), put at
// field: labelCount right-justified in 9 characters, or its first nine digits
// from 1,000,000,000 on.
inline void PutSequenceField(char* field, std::int64_t labelCount) {
  // Beyond nine digits the ones that do not fit are dropped from the right.
  while (labelCount >= 1'000'000'000) labelCount /= 10;
  PutNineDigitField(field, static_cast<std::uint32_t>(labelCount));
}

}  // namespace lbcv::record_layout
