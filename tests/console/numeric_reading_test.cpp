// Number reading: decimal and radix forms, blanks inside numbers, suffixes,
// correct rounding on both conversion paths, and the two failures.
#include "console/numeric_reading.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/failure.h"

namespace lbcv {
namespace {

struct ReadCase {
  std::string text;
  double expected;
};

// Doubles are compared exactly, with no tolerance, so a result one unit off in the last place
// fails. EXPECT carries on after a mismatch, so one run lists every bad row. Since -0.0 == 0.0,
// the sign of a zero goes unnoticed here.
void ExpectReads(const std::vector<ReadCase>& cases) {
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(NumericReading(text), expected) << "text \"" << text << "\"";
  }
}

// Only RuntimeFailure is caught, so an exception of another type goes on to the test framework and
// fails the test there.
FailureCode FailureOf(std::string_view text) {
  try {
    double value = NumericReading(text);
    ADD_FAILURE() << "\"" << text << "\" read as " << value << " instead of failing";
  } catch (const RuntimeFailure& failure) {
    return failure.code;
  }
  // Reached only after ADD_FAILURE. This code is neither of the two the callers expect, so their
  // comparison fails as well.
  return FailureCode::IllegalFunctionCall;
}

TEST(NumericReading, NumbersAtTheFrontOfTexts) {
  ExpectReads({
      {"72AB", 72},    {"ABC", 0},     {"", 0},     {"1 2", 12},     {"4E1", 40},
      {"12.6", 12.6},  {"2704", 2704}, {"0000", 0}, {" 100", 100},   {"21ST", 21},
      {"PT 4", 0},     {"+7", 7},      {"-7", -7},  {"--7", 0},      {".5", 0.5},
      {"-.25", -0.25}, {"1.2.3", 1.2}, {"007", 7},  {"12 EAST", 12}, {"5-3", 5},
  });
}

// An exponent without digits adds nothing, so "1E+" reads as 1, and a second exponent or a point
// ends the number. A zero stays zero whatever its exponent, so "0E99999" must not overflow.
TEST(NumericReading, ExponentWithEOrDInEitherCase) {
  ExpectReads({
      {"4e1", 40},
      {"4D1", 40},
      {"4d1", 40},
      {"1E+2", 100},
      {"1E-2", 0.01},
      {"1E", 1},
      {"1E+", 1},
      {"1E2E3", 100},
      {"1E2.5", 100},
      {"E5", 0},
      {".E5", 0},
      {"-E5", 0},
      {"2.5E-1", 0.25},
      {"0E99999", 0},
      {"12DEC", 12},
  });
}

TEST(NumericReading, BlanksInsideADecimalNumberAreIgnored) {
  ExpectReads({
      {"1 E 2", 100},
      {"1 2 3 4", 1234},
      {"- 5", -5},
      {"1\t2", 12},
      {"1\n2", 12},
      {"1\r2", 12},
      {"1 . 5", 1.5},
      {"1 E - 2", 0.01},
      {" \t\n72", 72},
      {"72 \r\n", 72},
      {"\r5", 0},    // a carriage return before the number is not skipped
      {"& H1F", 0},  // a radix number takes no blanks
      {"&H 1F", 0},
  });
}

// A value up to &HFFFF is taken as signed 16 bits: &H8000 is 32768 - 65536 = -32768. From &H10000
// on it is signed 32 bits, so &HFFFFFFFF is 4294967296 less and gives -1.
TEST(NumericReading, HexadecimalAndOctalWithTheSixteenBitRule) {
  ExpectReads({
      {"&H1F", 31},
      {"&h1f", 31},
      {" &H1F", 31},
      {"&", 0},
      {"&H", 0},
      {"&O", 0},
      {"&G", 0},
      {"&8", 0},
      {"&17", 15},
      {"&O17", 15},
      {"&o17", 15},
      {"&H1G", 1},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&O177777", -1},
      {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF", -1},
      {"&O37777777777", -1},
      {"&H00000000001F", 31},  // leading zeros do not count towards the 32 bits
      {"-&H1F", 0},
  });
}

// &H100000000 and &O40000000000 are both exactly 2^32, one past the largest accepted value.
TEST(NumericReading, RadixNumberBeyondThirtyTwoBitsOverflows) {
  for (std::string text : {"&H100000000", "&O40000000000", "&HFFFFFFFFF", "&777777777777"}) {
    EXPECT_EQ(FailureOf(text), FailureCode::Overflow) << text;
  }
}

// The range is checked with the sign applied: -32768% fits, 32768% does not. A radix number is
// folded to its signed value first, so &HFFFF% is -1 and fits.
TEST(NumericReading, SuffixDirectlyBehindTheNumber) {
  ExpectReads({
      {"25%", 25},
      {"32767%", 32767},
      {"-32768%", -32768},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"2.5!", 2.5},
      {"2.5#", 2.5},
      {"1E2!", 100},
      {"25%X", 25},
      {"2.5 %", 2.5},  // behind a blank it is just a character that ends the number
      {"1 E2 &", 100},
      {"1E %", 1},
      {".%", 0},
      {"-%", 0},  // no digit, no number to suit
      {"&HFFFF%", -1},
      {"&H1F&", 31},
      {"&H%", 0},
  });
}

// For % and & the form counts, not just the value: 1E2% fails although 100 is whole, and so do 1.%
// and 1D0%. Even an E without digits counts when the suffix touches it.
TEST(NumericReading, SuffixThatDoesNotSuitItsNumberIsATypeMismatch) {
  for (std::string text : {"2.5%", "1E2%", "1E2&", "1.%", "32768%", "-32769%", "2147483648&",
                           "-2147483649&", "1.5&", "1 E%", "&H10000%", "1D0%"}) {
    EXPECT_EQ(FailureOf(text), FailureCode::TypeMismatch) << text;
  }
}

// The limit applies to the final value: 0.01E311 is 1E309, above the largest double of about
// 1.798E308. The twenty-digit exponent does not fit 64 bits, so reading it must not wrap round to
// a small one.
TEST(NumericReading, NumberTooLargeForADoubleOverflows) {
  std::string hugeDigits = "1" + std::string(400, '0');
  for (std::string text :
       {std::string("1E400"), std::string("-1E400"), std::string("1E309"), std::string("1.8E308"),
        hugeDigits, std::string("1E99999999999999999999"), std::string("0.01E311")}) {
    EXPECT_EQ(FailureOf(text), FailureCode::Overflow) << text;
  }
}

TEST(NumericReading, ExtremesThatStillReadAsNumbers) {
  std::string zeros(400, '0');
  // Digits and exponent have to be weighed together: 1 with 400 zeros and E-400 is 1, though
  // either part alone is out of range. Too small a value is no failure: 2E-324 lies below half the
  // smallest double, about 4.94E-324, and gives 0.
  ExpectReads({
      {"1.7976931348623157E308", DBL_MAX},
      {"-1.7976931348623157E308", -DBL_MAX},
      {"1E-400", 0},
      {"1E-99999999999", 0},
      {"5E-324", 4.9406564584124654E-324},
      {"2E-324", 0},
      {"1" + zeros + "E-400", 1},
      {"0." + zeros + "1E401", 1},
      {zeros + "42", 42},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: halfway, rounds to even
      {"123456789012345678", 123456789012345678.0},
      {"0.1", 0.1},
      {"3.14159265358979323846", 3.14159265358979323846},
      {"1E22", 1E22},
      {"1E23", 1E23},
      {"123456789012345E-22", 123456789012345E-22},
  });
  // signbit is needed because == cannot tell -0.0 from 0.0.
  EXPECT_FALSE(std::signbit(NumericReading("-0")));
  EXPECT_FALSE(std::signbit(NumericReading("-0.000")));
  EXPECT_FALSE(std::signbit(NumericReading("-1E-400")));
}

// Random decimal texts, spread over the exact path and the long one, against the
// C library's correctly rounded conversion.
TEST(NumericReading, AgreesWithCorrectlyRoundedConversion) {
  // strtod takes its decimal point from the locale; under one with a comma it would stop at the
  // '.' and give wrong expected values.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  // The seed is fixed so that runs repeat, but the standard leaves the distributions' algorithms
  // open, so another library may draw other texts. The text in the failure message is what
  // reproduces a case.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> digitCount(1, 25);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-330, 330);
  std::uniform_int_distribution<int> coin(0, 3);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (coin(random) == 0) text += '-';
    int count = digitCount(random);
    // A quarter of the texts get -1 and no point. A draw equal to count gives none either, as i
    // never reaches it; 0 puts the point before the first digit.
    int pointAt = coin(random) == 0 ? -1 : std::uniform_int_distribution<int>(0, count)(random);
    for (int i = 0; i < count; ++i) {
      if (i == pointAt) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    // Dividing by 1 to 4 draws exponents towards zero, so fewer texts end up as plain overflow or
    // zero. A quarter have no exponent at all.
    if (coin(random) != 0) text += "E" + std::to_string(exponent(random) / (coin(random) + 1));
    double expected = std::strtod(text.c_str(), nullptr);
    // strtod reports overflow as an infinity, where NumericReading has to throw instead.
    if (std::isinf(expected)) {
      EXPECT_EQ(FailureOf(text), FailureCode::Overflow) << text;
    } else {
      EXPECT_EQ(NumericReading(text), expected) << text;
    }
  }
}

}  // namespace
}  // namespace lbcv
