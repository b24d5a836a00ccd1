// Number reading: the number written at the front of a text, as a typed line
// length or the end of a label line is read.
//
// Two forms: "&H" hexadecimal or "&O" / "&" octal, read as a 16-bit or 32-bit
// integer; otherwise a decimal number whose characters may be spread out by
// blanks. A type suffix directly behind the number is checked against it.
#include "console/numeric_reading.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/failure.h"

namespace lbcv {

namespace {

constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Larger exponents cannot change the outcome (zero or overflow) for any text
// that fits in memory, so the exponent is held at this size.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

bool IsLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Between the characters of a decimal number a carriage return is passed over too.
bool IsInnerBlank(char c) {
  return IsLeadingBlank(c) || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of c as a digit of the base, or -1 when it is none.
int DigitValue(char c, unsigned base) {
  if (IsDigit(c)) {
    int digit = c - '0';
    return static_cast<unsigned>(digit) < base ? digit : -1;
  }
  if (base == 16) {
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  }
  return -1;
}

// A type suffix counts only when it stands directly behind the last character
// of the number; "%" and "&" demand a whole number within their integer range.
void CheckSuffix(std::string_view text, std::size_t end, bool whole, double value) {
  if (end >= text.size()) return;
  char suffix = text[end];
  if (suffix == '%') {
    if (!whole || value < -32768.0 || value > 32767.0) RaiseFailure(FailureCode::TypeMismatch);
  } else if (suffix == '&') {
    if (!whole || value < -2147483648.0 || value > 2147483647.0) {
      RaiseFailure(FailureCode::TypeMismatch);
    }
  }
}

// The digits behind "&": the 32-bit value, read as signed 16-bit when its upper
// half is 0 (so &HFFFF is -1) and as signed 32-bit otherwise.
double ReadRadixNumber(std::string_view text, std::size_t pos) {
  unsigned base = 8;
  if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) {
    ++pos;
  }
  std::size_t first = pos;
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    int digit = DigitValue(text[pos], base);
    if (digit < 0) break;
    value = value * base + static_cast<unsigned>(digit);
    if (value > 0xFFFF'FFFFu) RaiseFailure(FailureCode::Overflow);
  }
  if (pos == first) return 0.0;
  auto bits = static_cast<std::uint32_t>(value);
  double result = (bits >> 16) == 0 ? static_cast<double>(static_cast<std::int16_t>(bits))
                                    : static_cast<double>(static_cast<std::int32_t>(bits));
  CheckSuffix(text, pos, true, result);
  return result;
}

// One decimal number read from a given start; blanks count only once the
// number has begun.
class DecimalReader {
 public:
  DecimalReader(std::string_view text, std::size_t start)
      : text_(text), start_(start), pos_(start), end_(start) {}

  double Read();

 private:
  // The next character of the number, passing over inner blanks; 0 at the end.
  char Peek() {
    if (end_ > start_) {
      while (pos_ < text_.size() && IsInnerBlank(text_[pos_])) ++pos_;
    }
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Take() { end_ = ++pos_; }

  double ReadLongMantissa(std::int64_t exponent10) const;

  std::string_view text_;
  std::size_t start_;
  std::size_t pos_;  // next character to look at
  std::size_t end_;  // just behind the last character taken into the number
  std::size_t mantissaEnd_ = 0;
};

double DecimalReader::Read() {
  bool negative = false;
  char c = Peek();
  if (c == '+' || c == '-') {
    negative = c == '-';
    Take();
  }

  bool point = false;
  bool anyDigit = false;
  int significant = 0;         // digits from the first non-zero one on, counted up to 16
  std::uint64_t mantissa = 0;  // those digits while there are at most 15
  std::int64_t fractionDigits = 0;
  for (c = Peek(); IsDigit(c) || (c == '.' && !point); c = Peek()) {
    Take();
    if (c == '.') {
      point = true;
      continue;
    }
    anyDigit = true;
    if (point) ++fractionDigits;
    if (c == '0' && significant == 0) continue;
    if (significant < 16) ++significant;
    if (significant <= 15) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
  }
  // A sign or point alone, or an exponent with no digit before it: no number.
  if (!anyDigit) return 0.0;
  mantissaEnd_ = end_;

  bool exponentWritten = false;
  std::int64_t exponent = 0;
  c = Peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    exponentWritten = true;
    Take();
    bool negativeExponent = false;
    c = Peek();
    if (c == '+' || c == '-') {
      negativeExponent = c == '-';
      Take();
    }
    for (c = Peek(); IsDigit(c); c = Peek()) {
      Take();
      if (exponent < kExponentLimit) exponent = exponent * 10 + (c - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }

  double value = 0.0;  // only zeros read as 0, whatever the exponent
  std::int64_t exponent10 = exponent - fractionDigits;
  if (significant > 0 && significant <= 15 && exponent10 >= -22 && exponent10 <= 22) {
    // Both factors are exact doubles, so one multiplication or division is
    // correctly rounded: no need for the long conversion.
    auto whole = static_cast<double>(mantissa);
    auto scale = kPowersOfTen[static_cast<std::size_t>(exponent10 < 0 ? -exponent10 : exponent10)];
    value = exponent10 < 0 ? whole / scale : whole * scale;
  } else if (significant > 0) {
    value = ReadLongMantissa(exponent10);
  }
  if (negative && value != 0.0) value = -value;  // "-0" reads as plain 0
  CheckSuffix(text_, end_, !point && !exponentWritten, value);
  return value;
}

// The correctly rounded value of the mantissa digits times 10^exponent10, for
// mantissas too long or exponents too large for the exact path.
double DecimalReader::ReadLongMantissa(std::int64_t exponent10) const {
  std::string digits;
  for (std::size_t i = start_; i < mantissaEnd_; ++i) {
    char c = text_[i];
    if (IsDigit(c) && (c != '0' || !digits.empty())) digits.push_back(c);
  }
  // Decimal exponent of the leading significant digit: it tells a number too
  // large for a double from one too small, which reads as 0.
  std::int64_t leadingExponent = static_cast<std::int64_t>(digits.size()) - 1 + exponent10;
  digits.push_back('e');
  digits += std::to_string(exponent10);

  double value = 0.0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadingExponent > 0) RaiseFailure(FailureCode::Overflow);
    return 0.0;
  }
  return value;
}

}  // namespace

double NumericReading(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsLeadingBlank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') return ReadRadixNumber(text, pos + 1);
  return DecimalReader(text, pos).Read();
}

}  // namespace lbcv
