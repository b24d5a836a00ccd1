// The label record file's layout: one fixed-length record per label, a
// 40-character header and the 8 label lines, each introduced by the group
// separator and padded with blanks to MaxLineLength.
//
// This is the one definition of the layout; the converter writes by it and
// lbcv-records reads by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Positions 3 to 11 for label n (n >= 0), put at field: n right-justified in 9
// characters, or its first nine digits from 1,000,000,000 on.
constexpr void PutSequenceField(char* field, std::int64_t n) {
  // Beyond nine digits the ones that do not fit are dropped from the right.
  while (n >= 1'000'000'000) n /= 10;
  // All nine digits, two at a time (a record is written for every label); the
  // leading zeros then become blanks.
  constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto rest = static_cast<std::uint32_t>(n);
  for (std::size_t i = kSequenceWidth; i > 1; i -= 2) {  // positions 8 and 9, then 6 and 7 ...
    const std::uint32_t pair = rest % 100;
    rest /= 100;
    field[i - 2] = kPairs[2 * pair];
    field[i - 1] = kPairs[2 * pair + 1];
  }
  field[0] = static_cast<char>('0' + rest);
  for (std::size_t i = 0; i + 1 < kSequenceWidth && field[i] == '0'; ++i) field[i] = ' ';
}

constexpr std::array<char, kSequenceWidth> SequenceField(std::int64_t n) {
  std::array<char, kSequenceWidth> field{};
  PutSequenceField(field.data(), n);
  return field;
}

}  // namespace lbcv::record_layout
