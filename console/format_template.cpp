// Format templates: parsing a template into literals and fields, and setting
// numbers and texts into the fields.
//
// A number is first turned into its decimal digits (an integer exactly, a
// double to 16 significant digits), rounded half up to the field's decimals,
// and only then laid out: counting the positions it needs decides between the
// right-aligned form and the "%" overflow form before anything is written.
#include "console/format_template.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "console/failure.h"

namespace lbcv {

namespace {

// The decimal digits of a number's magnitude. digits[0, count) are its
// significant digits, the first one not 0 and trailing zeros dropped; the
// decimal point stands after `point` digits, so digits past `count` are zeros
// and a point of -2 means two zeros right after the point. Zero has no digits.
struct Decimal {
  char digits[24];
  int count = 0;
  int point = 0;
  bool negative = false;
};

void DropTrailingZeros(Decimal& number) {
  while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
  if (number.count == 0) number.point = 0;
}

Decimal FromInteger(std::uint64_t magnitude, bool negative) {
  Decimal number;
  number.negative = negative;
  const auto result = std::to_chars(number.digits, number.digits + sizeof number.digits, magnitude);
  number.count = static_cast<int>(result.ptr - number.digits);
  number.point = number.count;
  DropTrailingZeros(number);
  return number;
}

Decimal FromInteger(std::int64_t value) {
  // The magnitude in unsigned arithmetic, so that the most negative value has one too.
  const auto bits = static_cast<std::uint64_t>(value);
  return FromInteger(value < 0 ? std::uint64_t{0} - bits : bits, value < 0);
}

// A finite double to at most 16 significant digits, rounded to the nearest,
// so that a value such as 1.005 (stored a little below it) counts as 1.005.
Decimal FromDouble(double value) {
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  // Whole numbers below 10^16 are exact and have at most 16 digits: no rounding to do.
  if (magnitude < 1e16 && magnitude == std::floor(magnitude)) {
    return FromInteger(static_cast<std::uint64_t>(magnitude), negative);
  }
  // Scientific form with 15 decimals: "d.ddddddddddddddde-XX", 16 significant digits.
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
  Decimal number;
  number.negative = negative;
  number.digits[0] = text[0];
  for (int i = 1; i < 16; ++i) number.digits[i] = text[i + 1];
  number.count = 16;
  const char* exponentSign = text + 18;  // just after the 'e'
  int exponent = 0;
  std::from_chars(exponentSign + 1, result.ptr, exponent);
  if (*exponentSign == '-') exponent = -exponent;
  number.point = exponent + 1;
  DropTrailingZeros(number);
  return number;
}

// Rounds half up on the magnitude to `decimals` digits after the point; a
// carry out of the first digit adds a digit in front (99.995 -> 100.00).
void RoundToDecimals(Decimal& number, int decimals) {
  const int keep = number.point + decimals;
  if (keep >= number.count) return;
  if (keep < 0) {  // every digit lies past the first dropped one, which is a 0
    number.count = 0;
    number.point = 0;
    return;
  }
  const bool up = number.digits[keep] >= '5';
  number.count = keep;
  if (!up) {
    DropTrailingZeros(number);
    return;
  }
  int last = keep - 1;
  while (last >= 0 && number.digits[last] == '9') --last;
  if (last >= 0) {
    ++number.digits[last];
    number.count = last + 1;
  } else {
    number.digits[0] = '1';
    number.count = 1;
    ++number.point;
  }
}

char DigitAt(const Decimal& number, int index) {
  return index >= 0 && index < number.count ? number.digits[index] : '0';
}

void AppendNumber(std::string& out, Decimal number, int positions, int decimals, bool hasPoint,
                  bool grouping) {
  RoundToDecimals(number, decimals);
  // A value that rounds to zero shows no sign: "-0.00" would claim a negative amount.
  const bool minus = number.negative && number.count > 0;
  const int integerDigits = number.point > 0 ? number.point : 0;
  const int commas = grouping && integerDigits > 0 ? (integerDigits - 1) / 3 : 0;
  int needed = integerDigits + commas + (minus ? 1 : 0);
  const bool leadingZero = integerDigits == 0 && needed < positions;
  if (leadingZero) ++needed;

  if (needed <= positions) {
    out.append(static_cast<std::size_t>(positions - needed), ' ');
  } else {
    out.push_back('%');
  }
  if (minus) out.push_back('-');
  if (leadingZero) out.push_back('0');
  for (int i = 0; i < integerDigits; ++i) {
    if (grouping && i > 0 && (integerDigits - i) % 3 == 0) out.push_back(',');
    out.push_back(DigitAt(number, i));
  }
  if (hasPoint) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(number, number.point + i));
  }
}

// Infinity and NaN never reach a field in this program; they get the overflow mark.
void AppendNotFinite(std::string& out, double value) {
  out.push_back('%');
  if (std::isnan(value)) {
    out.append("NAN");
    return;
  }
  if (value < 0) out.push_back('-');
  out.append("INF");
}

}  // namespace

FormatTemplate::FormatTemplate(std::string_view text) {
  const auto addLiteral = [this](char c) {
    if (pieces_.empty() || pieces_.back().kind != Piece::Kind::Literal) {
      pieces_.push_back(Piece{Piece::Kind::Literal, {}});
    }
    pieces_.back().literal.push_back(c);
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '#') {
      Piece field{Piece::Kind::Number, {}};
      while (i < text.size() && (text[i] == '#' || text[i] == ',')) {
        if (text[i] == ',') field.grouping = true;
        ++field.integerPositions;
        ++i;
      }
      if (i < text.size() && text[i] == '.') {
        field.hasPoint = true;
        ++i;
        while (i < text.size() && text[i] == '#') {
          ++field.decimals;
          ++i;
        }
      }
      pieces_.push_back(std::move(field));
      continue;
    }
    if (text[i] == '\\') {
      std::size_t close = i + 1;
      while (close < text.size() && text[close] == ' ') ++close;
      if (close < text.size() && text[close] == '\\') {
        Piece field{Piece::Kind::String, {}};
        field.width = static_cast<int>(close - i + 1);
        pieces_.push_back(std::move(field));
        i = close + 1;
        continue;
      }
    }
    addLiteral(text[i]);
    ++i;
  }
}

void FormatTemplate::Format(std::string& out, std::span<const FieldValue> values) const {
  std::size_t next = 0;
  for (const Piece& piece : pieces_) {
    if (piece.kind == Piece::Kind::Literal) {
      out.append(piece.literal);
      continue;
    }
    // The output ends at the first field that has no value left.
    if (next == values.size()) return;
    const FieldValue& value = values[next++];

    if (piece.kind == Piece::Kind::String) {
      const auto* text = std::get_if<std::string_view>(&value);
      if (text == nullptr) RaiseFailure(FailureCode::TypeMismatch);
      const auto width = static_cast<std::size_t>(piece.width);
      const std::string_view shown = text->substr(0, width);
      out.append(shown);
      out.append(width - shown.size(), ' ');
      continue;
    }

    Decimal number;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      number = FromInteger(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
      if (!std::isfinite(*real)) {
        AppendNotFinite(out, *real);
        continue;
      }
      number = FromDouble(*real);
    } else {
      RaiseFailure(FailureCode::TypeMismatch);
    }
    AppendNumber(out, number, piece.integerPositions, piece.decimals, piece.hasPoint,
                 piece.grouping);
  }
}

std::string FormatTemplate::Format(std::span<const FieldValue> values) const {
  std::string out;
  Format(out, values);
  return out;
}

}  // namespace lbcv
