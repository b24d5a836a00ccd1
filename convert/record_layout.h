// The label record file's layout: one fixed-length record per label, a
// 40-character header and the 8 label lines, each introduced by the group
// separator and padded with blanks to MaxLineLength.
//
// This is the one definition of the layout; the converter writes by it and
// lbcv-records reads by it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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
  const auto value = static_cast<std::uint64_t>(n);
  const std::uint64_t first = value / 100'000'000;
  const std::uint64_t rest = value % 100'000'000;
  // A record is written for every label: the last eight digits are made at
  // once, one to a byte, the leftmost in the lowest byte. The halves of four
  // digits are split into pairs, the pairs into digits, each division by 100
  // or 10 a multiplication and a shift (exact below 10,000 and below 100).
  std::uint64_t digits = rest / 10'000 | (rest % 10'000) << 32;
  const std::uint64_t pairs = (digits * 10'486 >> 20) & 0x0000'007F'0000'007FU;
  digits = pairs | (digits - pairs * 100) << 16;
  const std::uint64_t tens = (digits * 103 >> 10) & 0x000F'000F'000F'000FU;
  digits = tens | (digits - tens * 10) << 8;
  // The leading zeros become blanks, all but the last digit's: a blank is a
  // zero less 16.
  const int leadingZeros = first != 0 ? 0 : std::min(std::countr_zero(digits) / 8, 7);
  const std::uint64_t blanked = (std::uint64_t{1} << (8 * leadingZeros)) - 1;
  const std::uint64_t characters =
      (digits | 0x3030'3030'3030'3030U) - (blanked & 0x1010'1010'1010'1010U);
  field[0] = first != 0 ? static_cast<char>('0' + first) : ' ';
  // One store where the lowest byte comes first in memory.
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    std::memcpy(field + 1, &characters, sizeof characters);
  } else {
    for (std::size_t i = 0; i < 8; ++i) field[1 + i] = static_cast<char>(characters >> (8 * i));
  }
}

constexpr std::array<char, kSequenceWidth> SequenceField(std::int64_t n) {
  std::array<char, kSequenceWidth> field{};
  PutSequenceField(field.data(), n);
  return field;
}

}  // namespace lbcv::record_layout
