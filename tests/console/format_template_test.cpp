// Format templates: the program's fourteen templates with their sample
// values, and the field rules at their edges (widths, rounding, overflow,
// signs, string fields, the digits of doubles and of 64-bit integers).
#include "console/format_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"

namespace lbcv {
namespace {

struct Case {
  const char* format;
  std::vector<FieldValue> values;
  std::string expected;
};

std::string Apply(const Case& c) {
  return FormatTemplate(c.format).Format(c.values);
}

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c), c.expected) << "template \"" << c.format << "\"";
  }
}

FieldValue Int(std::int64_t value) {
  return value;
}

TEST(FormatTemplate, TheProgramsTemplatesGiveTheirSampleOutputs) {
  ExpectAll({
      {"Line:         ########,", {Int(0)}, "Line:                 0"},
      {"Line:         ########,", {Int(1234567)}, "Line:         1,234,567"},
      {"Line:         ########,", {Int(12345678)}, "Line:         %12,345,678"},
      {"Label:  #######,", {0.0}, "Label:         0"},
      {"Label:  #######,", {12345.0}, "Label:    12,345"},
      {"Processed:        ##.##%", {45.678}, "Processed:        45.68%"},
      {"Processed:        ##.##%", {100.0}, "Processed:        %100.00%"},
      {"Max:        ####", {Int(80)}, "Max:          80"},
      {"Max:        ####", {Int(12345)}, "Max:        %12345"},
      {"Fixed Record Size:       ####,", {Int(688)}, "Fixed Record Size:         688"},
      {"Fixed Record Size:       ####,", {Int(2088)}, "Fixed Record Size:       2,088"},
      {"Recommended Block Size:  ####,", {Int(688)}, "Recommended Block Size:    688"},
      {"Recommended Block Size:  ####,", {Int(2088)}, "Recommended Block Size:  2,088"},
      {"###x = #######,", {Int(2), Int(1376)}, "  2x =    1,376"},
      {"###x = #######,", {Int(13), Int(27144)}, " 13x =   27,144"},
      {" with #########, bytes free", {Int(0)}, " with          0 bytes free"},
      {" with #########, bytes free", {Int(21233664)}, " with 21,233,664 bytes free"},
      {"########, bytes", {Int(0)}, "        0 bytes"},
      {"########, bytes", {Int(1234567)}, "1,234,567 bytes"},
      {"\\  \\ has #########, bytes free", {"C:", Int(1457664)}, "C:   has  1,457,664 bytes free"},
      {"\\  \\ has #########, bytes free", {"ABCDEF", Int(0)}, "ABCD has          0 bytes free"},
      {"#########, bytes", {Int(0)}, "         0 bytes"},
      {"#########, bytes", {Int(1234567)}, " 1,234,567 bytes"},
      {"Label:         #########, ", {Int(1)}, "Label:                  1 "},
      {"Label:         #########, ", {Int(1234567)}, "Label:          1,234,567 "},
      {"Input Line:    #########,", {Int(8)}, "Input Line:             8"},
      {"Input Line:    #########,", {Int(2147483647)}, "Input Line:    %2,147,483,647"},
      {"Percent Processed:  ###.##%", {0.0}, "Percent Processed:    0.00%"},
      {"Percent Processed:  ###.##%", {99.995}, "Percent Processed:  100.00%"},
  });
}

TEST(FormatTemplate, WidthsCountEveryPositionAndOverflowNeverCuts) {
  ExpectAll({
      {"####,", {Int(2088)}, "2,088"},       // exactly as wide as the field
      {"####,", {Int(12088)}, "%12,088"},    // one position too wide
      {"########,", {Int(0)}, "        0"},  // the comma position counts, unprinted
      {"#,###", {Int(1234)}, "1,234"},       // a comma anywhere groups
      {"#,###", {Int(12345)}, "%12,345"},
      {"####", {Int(1234)}, "1234"},
      {"####", {Int(99999)}, "%99999"},
      {"#", {Int(123456789)}, "%123456789"},  // many positions over, nothing cut
      {"##x", {Int(123)}, "%123x"},           // the rest of the line moves right
      {"#", {Int(0)}, "0"},
      {"##########,", {Int(999)}, "        999"},
      {"##########,", {Int(1000)}, "      1,000"},
      {"##########,", {Int(999999)}, "    999,999"},
      {"##########,", {Int(1000000)}, "  1,000,000"},
  });
}

TEST(FormatTemplate, NegativeNumbersCountTheirSign) {
  ExpectAll({
      {"########,", {Int(-5)}, "       -5"},
      {"########,", {Int(-1234567)}, "%-1,234,567"},
      {"########,", {Int(-123456)}, " -123,456"},
      {"####", {Int(-999)}, "-999"},  // the sign fills the last position
      {"####", {Int(-1000)}, "%-1000"},
      {"##.##", {-0.5}, "-0.50"},
      {"#.##", {-0.5}, "-.50"},  // no room left for the "0"
      {"##", {-2.5}, "-3"},      // half up on the magnitude
  });
}

// A value that rounds to zero shows no sign, like zero itself: "-0.00" would
// show a negative amount that is not there.
TEST(FormatTemplate, ANegativeValueThatRoundsToZeroShowsNoSign) {
  ExpectAll({
      {"##.##", {-0.004}, " 0.00"},
      {"##.##", {-0.0}, " 0.00"},
      {"###", {-0.4}, "  0"},
      {"##.##", {-0.005}, "-0.01"},  // rounds away from zero: keeps it
  });
}

TEST(FormatTemplate, DoublesRoundHalfUpAfterSixteenSignificantDigits) {
  ExpectAll({
      {"##.##", {99.995}, "%100.00"},  // the rounding creates the overflow
      {"###.##", {99.995}, "100.00"},
      {"##.##", {0.5}, " 0.50"},
      {"#.##", {0.5}, "0.50"},
      {"#.##", {1.005}, "1.01"},  // stored as 1.00499999999999989...
      {"#.##", {0.565}, "0.56"},  // 16 digits: 0.5649999999999999
      {"##.##", {45.678}, "45.68"},
      {"#.##", {0.005}, "0.01"},
      {"#.##", {0.0049}, "0.00"},
      {"#.##", {0.001}, "0.00"},
      {"#.##", {0.0009}, "0.00"},  // the first dropped digit is a 0
      {"#.##", {0.00951}, "0.01"},
      {"#", {0.5}, "1"},
      {"##", {2.5}, " 3"},          // half up, not to even
      {"#.####", {1.5}, "1.5000"},  // zeros after the last digit
      {"##.", {12.6}, "13."},       // a point without decimals
      {"#####,.##", {1234.5}, " 1,234.50"},
      {"#.####################", {0.1}, "0.10000000000000000000"},
      {"#.##################", {1.0 / 3.0}, "0.333333333333333300"},
      {"#.###############", {0.9999999999999999}, "1.000000000000000"},  // a carry over 15 decimals
      {"#.##", {1e-300}, "0.00"},
  });
}

// The rule worked out another way: the C library's own 16 significant digits
// of the value, then half up to `decimals` digits in integer arithmetic. The
// result counts units of the last decimal.
std::int64_t RoundedUnits(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15e", value);  // "d.ddddddddddddddde+XX"
  std::int64_t units = text[0] - '0';
  for (int i = 2; i < 17; ++i) units = units * 10 + (text[i] - '0');
  const int scale = std::atoi(text + 18) - 15 + decimals;
  for (int i = 0; i < scale; ++i) units *= 10;
  if (scale >= 0) return units;
  if (scale < -17) return 0;
  std::int64_t divisor = 1;
  for (int i = 0; i < -scale; ++i) divisor *= 10;
  return (units + divisor / 2) / divisor;
}

// The text of a positive value in a field that is wide enough.
std::string Expected(std::int64_t units, int decimals, std::size_t width) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string text = std::to_string(units / scale);
  if (decimals > 0) {
    const std::string fraction = std::to_string(units % scale);
    text += "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
  }
  return std::string(width - text.size(), ' ') + text;
}

std::string FormatOne(const FormatTemplate& format, double value) {
  const FieldValue field = value;
  std::string out;
  format.Format(out, std::span(&field, 1));
  return out;
}

// Every percentage with three decimals, the last of them 5 included: these are
// the values where taking 16 digits decides the rounding.
TEST(FormatTemplate, PercentagesAgreeWithSixteenDigitsRoundedHalfUp) {
  const FormatTemplate percent("###.##");
  for (int thousandths = 0; thousandths <= 200000; ++thousandths) {
    const double value = thousandths / 1000.0;
    ASSERT_EQ(FormatOne(percent, value), Expected(RoundedUnits(value, 2), 2, 6))
        << thousandths << " thousandths";
  }
}

// Values of every size from 10^-6 to 10^12 with 0 to 6 decimals, so that the
// decimal point falls before, inside and after the 16 digits.
TEST(FormatTemplate, DoublesOfEverySizeAgreeWithSixteenDigitsRoundedHalfUp) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int decimals = 0; decimals <= 6; ++decimals) {
    std::string field(20, '#');
    if (decimals > 0) field += "." + std::string(static_cast<std::size_t>(decimals), '#');
    const FormatTemplate format(field);
    const std::size_t width = field.size();
    for (int exponent = -6; exponent <= 11; ++exponent) {
      for (int i = 0; i < 500; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent);
        ASSERT_EQ(FormatOne(format, value),
                  Expected(RoundedUnits(value, decimals), decimals, width))
            << std::hexfloat << value << " with " << decimals << " decimals";
      }
    }
  }
}

TEST(FormatTemplate, SixtyFourBitIntegersKeepEveryDigit) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  ExpectAll({
      {"#", {Int(kMax)}, "%9223372036854775807"},
      {"#", {Int(kMin)}, "%-9223372036854775808"},
      {"####,", {Int(kMin)}, "%-9,223,372,036,854,775,808"},
      {"########################", {Int(kMin)}, "    -9223372036854775808"},
      {"#######################,", {Int(kMax)}, "%9,223,372,036,854,775,807"},
      {"##########################,", {Int(kMin)}, " -9,223,372,036,854,775,808"},
      {"#.##", {Int(kMax)}, "%9223372036854775807.00"},
      {"####################", {Int(12345678901234567)}, "   12345678901234567"},
      // A double holds only 16 significant digits; the 17th becomes 0.
      {"####################", {12345678901234567.0}, "   12345678901234570"},
      {"#", {1e17}, "%100000000000000000"},
  });
}

TEST(FormatTemplate, HugeDoublesGrowTheFieldWithAllTheirDigits) {
  const std::vector<FieldValue> values{-1e300};
  const std::string out = FormatTemplate("#.#").Format(values);
  EXPECT_EQ(out, "%-1" + std::string(300, '0') + ".0");
}

TEST(FormatTemplate, NotFiniteValuesGetTheOverflowMark) {
  for (double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    const std::vector<FieldValue> values{value};
    const std::string out = FormatTemplate("a ##.## b").Format(values);
    EXPECT_EQ(out.substr(0, 3), "a %") << value;
    EXPECT_EQ(out.substr(out.size() - 2), " b") << value;
  }
}

TEST(FormatTemplate, StringFieldsCutOrPadTheText) {
  ExpectAll({
      {"\\  \\|", {"ABCDEF"}, "ABCD|"},
      {"\\  \\|", {"ABCD"}, "ABCD|"},
      {"\\  \\|", {"C:"}, "C:  |"},
      {"\\  \\|", {""}, "    |"},
      {"\\\\|", {"xyz"}, "xy|"},  // two backslashes: width 2
      {"[\\      \\]", {"a b"}, "[a b     ]"},
  });
}

TEST(FormatTemplate, CharactersOutsideFieldsArePrintedUnchanged) {
  ExpectAll({
      {"a\\b", {}, "a\\b"},      // a backslash without a partner
      {"\\ x\\", {}, "\\ x\\"},  // only spaces may stand between
      {"x \\", {}, "x \\"},
      {".##", {Int(5)}, ". 5"},     // a field starts only at "#"
      {"##.##,", {1.5}, " 1.50,"},  // no "," after the point
      {"#.##.#", {1.25, 7.0}, "1.25.7"},
      {"Total: 100% = ", {}, "Total: 100% = "},
  });
}

TEST(FormatTemplate, OutputStopsAtTheFirstFieldWithoutAValue) {
  ExpectAll({
      {"A ## B ## C", {Int(5)}, "A  5 B "},
      {"A ## B", {}, "A "},
      {"## end", {Int(1), Int(2)}, " 1 end"},  // values beyond the fields are unused
  });
}

TEST(FormatTemplate, FormatAppendsToWhatIsAlreadyThere) {
  const FormatTemplate format("[####,]");
  const std::vector<FieldValue> first{Int(1234)};
  const std::vector<FieldValue> second{Int(-7)};
  std::string out = "row:";
  format.Format(out, first);
  format.Format(out, second);
  EXPECT_EQ(out, "row:[1,234][   -7]");
}

TEST(FormatTemplate, AValueOfTheWrongKindIsATypeMismatch) {
  const std::vector<FieldValue> text{std::string_view("12")};
  const std::vector<FieldValue> number{Int(12)};
  for (const auto& [format, values] : {std::pair{"##", text}, std::pair{"\\  \\", number}}) {
    try {
      std::string out;
      FormatTemplate(format).Format(out, values);
      ADD_FAILURE() << "no failure for \"" << format << "\"";
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.code, FailureCode::TypeMismatch);
    }
  }
}

}  // namespace
}  // namespace lbcv
