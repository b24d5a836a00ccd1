// Decimal digits a word at a time, for the work done on every label: whether
// four characters are all digits, and the text of a number of up to nine
// digits with eight of them made at once. Each stands beside a plain twin that
// gives the same answers, one character at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lbcv {

// Whether the four characters at text are all '0' to '9': each byte is a
// digit when its high half is 3 and adding 6 keeps it so. A carry can only
// leave a byte whose high half is F, which fails the first test anyway, so
// the byte order does not matter.
inline bool AreFourDigits(const char* text) {
  std::uint32_t word;
  std::memcpy(&word, text, sizeof word);
  return (word & 0xF0F0F0F0U) == 0x30303030U && ((word + 0x06060606U) & 0xF0F0F0F0U) == 0x30303030U;
}

inline bool AreFourDigitsPlain(const char* text) {
  return std::all_of(text, text + 4, [](char c) { return c >= '0' && c <= '9'; });
}

// Puts value (below 1,000,000,000) in decimal, right-justified with blanks,
// into the nine characters at field; 0 is one "0".
inline void PutNineDigitField(char* field, std::uint32_t value) {
  const std::uint64_t first = value / 100'000'000;
  const std::uint64_t rest = value % 100'000'000;
  // The last eight digits one to a byte of a word, the leftmost in its lowest
  // byte: the halves of four digits are split into pairs, the pairs into
  // digits, each division by 100 or 10 a multiplication and a shift (exact
  // below 10,000 and below 100). This is arithmetic on the word's value, the
  // same on every byte order; only its store below is not.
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
  if constexpr (std::endian::native == std::endian::little) {
    // The lowest byte comes first in memory: one store.
    std::memcpy(field + 1, &characters, sizeof characters);
  } else {
    for (std::size_t i = 0; i < 8; ++i) field[1 + i] = static_cast<char>(characters >> (8 * i));
  }
}

inline void PutNineDigitFieldPlain(char* field, std::uint32_t value) {
  int at = 8;
  do {
    field[at--] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (at >= 0) field[at--] = ' ';
}

}  // namespace lbcv
