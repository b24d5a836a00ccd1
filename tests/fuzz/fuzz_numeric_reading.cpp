// Fuzz target: number reading of arbitrary texts, and of texts built from the
// input whose value is known: no crash, only "Overflow" and "Type mismatch" as
// failures, never a value that is not finite; leading blanks change nothing;
// plain digit strings read exactly, also spread out by blanks, signed, or with
// a type suffix; hexadecimal and octal forms follow the 16-bit rule; decimals
// and exponents come within rounding of the correctly rounded value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/numeric_reading.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using lbcv::FailureCode;
using lbcv::RuntimeFailure;
using lbcv::fuzz::Require;

// What reading a text gives: a value, or the number of the failure.
struct Outcome {
  std::optional<double> value;
  FailureCode failure = FailureCode::Overflow;

  bool operator==(const Outcome& other) const {
    if (value.has_value() != other.value.has_value()) return false;
    return value ? *value == *other.value : failure == other.failure;
  }
};

Outcome Read(std::string_view text) {
  try {
    return {lbcv::NumericReading(text)};
  } catch (const RuntimeFailure& failure) {
    return {std::nullopt, failure.code};
  }
}

void RequireValue(std::string_view text, double expected, std::string_view what) {
  Outcome outcome = Read(text);
  Require(outcome.value.has_value() && *outcome.value == expected, what);
}

void RequireFailure(std::string_view text, FailureCode code, std::string_view what) {
  Outcome outcome = Read(text);
  Require(!outcome.value.has_value() && outcome.failure == code, what);
}

// Within a few units in the last place of the correctly rounded value.
void RequireClose(std::string_view text, double expected, std::string_view what) {
  Outcome outcome = Read(text);
  Require(outcome.value.has_value(), what);
  Require(std::fabs(*outcome.value - expected) <= std::fabs(expected) * 4e-16, what);
}

// The characters of `text` that are in `set`, at most `limit` of them.
std::string Only(std::string_view text, std::string_view set, std::size_t limit) {
  std::string kept;
  for (char c : text) {
    if (kept.size() < limit && set.find(c) != std::string_view::npos) kept += c;
  }
  return kept;
}

void CheckArbitraryText(std::string_view text, std::uint8_t blanks) {
  const Outcome outcome = Read(text);
  if (outcome.value) {
    Require(std::isfinite(*outcome.value), "a value read is finite");
  } else {
    Require(
        outcome.failure == FailureCode::Overflow || outcome.failure == FailureCode::TypeMismatch,
        "the only failures are Overflow and Type mismatch");
  }
  std::string padded;
  for (int bit = 0; bit < 4; ++bit) padded += " \t\n "[(blanks >> (2 * bit)) & 3];
  Require(Read(padded + std::string(text)) == outcome, "leading blanks change nothing");
  RequireValue("Z" + std::string(text), 0, "a text that begins with a letter reads as 0");
}

void CheckDigits(const std::string& digits, std::uint8_t spread) {
  const double exact = static_cast<double>(std::strtoull(digits.c_str(), nullptr, 10));
  RequireValue(digits, exact, "a digit string reads exactly");
  RequireValue("-" + digits, -exact, "a negative digit string reads exactly");
  RequireValue("+" + digits, exact, "a digit string with a plus sign reads exactly");
  std::string spreadOut;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    spreadOut += digits[i];
    if ((spread >> (i % 8)) & 1) spreadOut += " \t\r\n"[i % 4];
  }
  RequireValue(spreadOut, exact, "blanks between the digits are ignored");
  RequireValue(digits + "!", exact, "the suffix ! changes nothing");
  RequireValue(digits + "#", exact, "the suffix # changes nothing");
  RequireValue(digits + "XYZ", exact, "reading stops at a letter");
  if (exact <= 32767) {
    RequireValue(digits + "%", exact, "the suffix % takes a 16-bit integer");
  } else {
    RequireFailure(digits + "%", FailureCode::TypeMismatch, "% refuses a number beyond 32767");
  }
  if (exact <= 2147483647) {
    RequireValue(digits + "&", exact, "the suffix & takes a 32-bit integer");
  } else {
    RequireFailure(digits + "&", FailureCode::TypeMismatch, "& refuses a number beyond 2^31-1");
  }
  RequireFailure(digits + ".5%", FailureCode::TypeMismatch, "% refuses a decimal point");
  RequireFailure(digits + "E1&", FailureCode::TypeMismatch, "& refuses an exponent");
  if (exact != 0) RequireFailure(digits + "E400", FailureCode::Overflow, "1E400 overflows");
}

void CheckDecimal(const std::string& whole, const std::string& fraction, int exponent) {
  const std::string plain = whole + "." + fraction;
  RequireClose(plain, std::strtod(plain.c_str(), nullptr), "a decimal reads within rounding");
  const std::string scaled = plain + "E" + std::to_string(exponent);
  RequireClose(scaled, std::strtod(scaled.c_str(), nullptr), "an exponent reads within rounding");
  std::string withD = scaled;
  withD[plain.size()] = 'd';
  RequireClose(withD, std::strtod(scaled.c_str(), nullptr), "d is an exponent letter too");
}

// The 16-bit rule: a value whose upper 16 bits are 0 reads as a signed 16-bit number.
double SixteenBit(unsigned long value) {
  return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

void CheckHexAndOctal(const std::string& hex, const std::string& octal) {
  const unsigned long hexValue = hex.empty() ? 0 : std::strtoul(hex.c_str(), nullptr, 16);
  RequireValue("&H" + hex, SixteenBit(hexValue), "&H reads hexadecimal digits");
  RequireValue("&h" + hex + "G", SixteenBit(hexValue), "&h reads hexadecimal up to a non-digit");
  const unsigned long octalValue = octal.empty() ? 0 : std::strtoul(octal.c_str(), nullptr, 8);
  RequireValue("&O" + octal, SixteenBit(octalValue), "&O reads octal digits");
  RequireValue("&" + octal + "9", SixteenBit(octalValue), "& alone reads octal up to a non-digit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lbcv::fuzz::InputReader input(data, size);
  const std::uint8_t blanks = input.Byte();
  const std::uint8_t spread = input.Byte();
  const int exponent = static_cast<int>(input.Byte() % 41) - 20;
  const std::string_view text = input.Rest();
  CheckArbitraryText(text, blanks);

  const std::string digits = Only(text, "0123456789", 15);
  if (!digits.empty()) {
    CheckDigits(digits, spread);
    const std::size_t point = spread % (digits.size() + 1);
    CheckDecimal(digits.substr(0, point), digits.substr(point), exponent);
  }
  CheckHexAndOctal(Only(text, "0123456789ABCDEFabcdef", 4), Only(text, "01234567", 5));
  return 0;
}
