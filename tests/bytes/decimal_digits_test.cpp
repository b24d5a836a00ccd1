// The decimal digits a word at a time: the four-digit test and the nine-digit
// field each give the answers of their plain twin and of a byte loop written
// here, on every host (on a big-endian one the word holds its bytes the other
// way round, which is where a wrong shift or carry would show).
#include "bytes/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lbcv {
namespace {

// The byte loop: every one of the four characters is among the ten digits.
bool FourDigitsByLoop(const char* text) {
  for (int i = 0; i < 4; ++i) {
    if (std::string_view("0123456789").find(text[i]) == std::string_view::npos) return false;
  }
  return true;
}

void ExpectFourDigitsAgree(const char* text) {
  const bool expected = FourDigitsByLoop(text);
  ASSERT_EQ(AreFourDigitsPlain(text), expected)
      << "plain, " << testing::PrintToString(std::string(text, 4));
  ASSERT_EQ(AreFourDigits(text), expected)
      << "word, " << testing::PrintToString(std::string(text, 4));
}

TEST(AreFourDigits, EveryPairOfBytesAtEveryPairOfPlaces) {
  // Every value of two of the bytes while the other two are digits: a byte
  // just outside '0' to '9' (slash, colon, the high half 0xB0 to 0xB9, 0xFA
  // to 0xFF whose adding of 6 carries) beside any other byte.
  for (const char filler : {'0', '5', '9'}) {
    for (int first = 0; first < 4; ++first) {
      for (int second = first + 1; second < 4; ++second) {
        for (int a = 0; a < 256; ++a) {
          for (int b = 0; b < 256; ++b) {
            char text[4] = {filler, filler, filler, filler};
            text[first] = static_cast<char>(a);
            text[second] = static_cast<char>(b);
            ExpectFourDigitsAgree(text);
          }
        }
      }
    }
  }
}

TEST(AreFourDigits, RandomWordsNearTheDigits) {
  // Bytes from 0x20 to 0x4F and their high-bit twins, where digits and the
  // bytes next to them lie thick.
  std::mt19937 generator(20261225);
  for (int round = 0; round < 200'000; ++round) {
    char text[4];
    for (char& c : text) {
      c = static_cast<char>(0x20 + generator() % 0x30 + (generator() % 4 == 0 ? 0x80 : 0));
    }
    ExpectFourDigitsAgree(text);
  }
}

// The byte loop: the decimal text of value, right-justified in nine.
std::string NineDigitFieldByLoop(std::uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::string(9 - digits.size(), ' ') + digits;
}

// What one Put function writes for value between two guards that must stay.
template <typename Put>
std::string PutBetweenGuards(Put put, std::uint32_t value) {
  std::string field = "##?????????##";
  put(field.data() + 2, value);
  EXPECT_EQ(field.substr(0, 2) + field.substr(11), "####") << value;
  return field.substr(2, 9);
}

TEST(PutNineDigitField, AgreesWithThePlainTwinAndTheDecimalText) {
  // Every count of leading blanks with every digit at every place, the ends
  // of each length, a run of small numbers and random ones.
  std::vector<std::uint32_t> values;
  for (std::uint32_t n = 0; n < 100'000; ++n) values.push_back(n);
  for (std::uint32_t scale = 1; scale <= 100'000'000; scale *= 10) {
    for (std::uint32_t digit = 1; digit <= 9; ++digit) {
      values.push_back(digit * scale);
      values.push_back(digit * scale - 1);
      values.push_back(digit * scale + 1);
      values.push_back(scale + digit * 111'111'111U % scale);
    }
  }
  for (std::uint32_t n = 999'990'000; n <= 999'999'999; ++n) values.push_back(n);
  std::mt19937 generator(1225);
  for (int i = 0; i < 100'000; ++i) {
    values.push_back(static_cast<std::uint32_t>(generator() % 1'000'000'000));
  }
  for (const std::uint32_t value : values) {
    const std::string expected = NineDigitFieldByLoop(value);
    ASSERT_EQ(PutBetweenGuards(PutNineDigitFieldPlain, value), expected) << "plain";
    ASSERT_EQ(PutBetweenGuards(PutNineDigitField, value), expected) << "word";
  }
}

}  // namespace
}  // namespace lbcv
