// Fuzz target: every format template of the program with arbitrary 64-bit
// integers and finite doubles, set into its fields on the console's screen.
// Each template is described here by hand (its literals and fields), and the
// output is walked piece by piece against it: literals unchanged; a numeric
// field exactly as wide as in the template unless it begins with "%"; a
// right-aligned sign and integer part without leading zeros, grouped by three
// where the template has a comma; exactly the template's decimals; integers
// whose digits come back exactly; doubles within rounding of their value; a
// text cut or padded to its field.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/format_template.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/console_fakes.h"

namespace {

using lbcv::FieldValue;
using lbcv::fuzz::Require;

struct Piece {
  enum class Kind { Literal, Number, String } kind;
  std::string_view literal;  // Literal
  int integerPositions = 0;  // Number
  int decimals = -1;         // Number: -1 when the field has no "."
  bool grouping = false;     // Number
  int width = 0;             // String
};

Piece Text(std::string_view literal) {
  return {Piece::Kind::Literal, literal};
}
Piece Number(int positions, bool grouping, int decimals = -1) {
  return {Piece::Kind::Number, {}, positions, decimals, grouping};
}
Piece StringField(int width) {
  return {Piece::Kind::String, {}, 0, -1, false, width};
}

struct ProgramTemplate {
  std::string_view text;
  std::vector<Piece> pieces;
};

const std::vector<ProgramTemplate>& ProgramTemplates() {
  static const std::vector<ProgramTemplate> templates = {
      {"Line:         ########,", {Text("Line:         "), Number(9, true)}},
      {"Label:  #######,", {Text("Label:  "), Number(8, true)}},
      {"Processed:        ##.##%", {Text("Processed:        "), Number(2, false, 2), Text("%")}},
      {"Max:        ####", {Text("Max:        "), Number(4, false)}},
      {"Fixed Record Size:       ####,", {Text("Fixed Record Size:       "), Number(5, true)}},
      {"Recommended Block Size:  ####,", {Text("Recommended Block Size:  "), Number(5, true)}},
      {"###x = #######,", {Number(3, false), Text("x = "), Number(8, true)}},
      {" with #########, bytes free", {Text(" with "), Number(10, true), Text(" bytes free")}},
      {"########, bytes", {Number(9, true), Text(" bytes")}},
      {"\\  \\ has #########, bytes free",
       {StringField(4), Text(" has "), Number(10, true), Text(" bytes free")}},
      {"#########, bytes", {Number(10, true), Text(" bytes")}},
      {"Label:         #########, ", {Text("Label:         "), Number(10, true), Text(" ")}},
      {"Input Line:    #########,", {Text("Input Line:    "), Number(10, true)}},
      {"Percent Processed:  ###.##%",
       {Text("Percent Processed:  "), Number(3, false, 2), Text("%")}},
  };
  return templates;
}

// A value for a numeric field: a 64-bit integer, a double from its bits, or a
// decimal fraction (the kind of value that lands on a rounding boundary).
FieldValue NumberFrom(lbcv::fuzz::InputReader& input) {
  const std::uint8_t kind = input.Byte();
  const std::uint64_t bits = input.Bits(8);
  if (kind % 3 == 0) return static_cast<std::int64_t>(bits);
  if (kind % 3 == 1) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0;
  }
  const auto numerator = static_cast<double>(static_cast<std::int32_t>(bits));
  return numerator / std::pow(10.0, kind % 6);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The integer part's digits, checked for grouping and leading zeros.
std::string DigitsOf(std::string_view integerPart, bool grouping) {
  std::string digits;
  for (std::size_t i = 0; i < integerPart.size(); ++i) {
    const char c = integerPart[i];
    if (c == ',') {
      Require(grouping, "a comma only where the template groups");
      Require((integerPart.size() - i) % 4 == 0 && i > 0, "commas every three digits");
      continue;
    }
    Require(IsDigit(c), "the integer part holds digits");
    if (grouping) Require((integerPart.size() - i) % 4 != 0, "a comma between groups of three");
    digits += c;
  }
  Require(digits == "0" || digits.empty() || digits[0] != '0', "no leading zeros");
  return digits;
}

// Walks one numeric field from `at`; returns where the output goes on after it.
std::size_t CheckNumber(std::string_view out, std::size_t at, const Piece& field,
                        const FieldValue& value, bool& overflowed) {
  bool negative = false;
  std::string_view integerPart;
  if (at < out.size() && out[at] == '%') {
    overflowed = true;
    std::size_t end = at + 1;
    if (end < out.size() && out[end] == '-') {
      negative = true;
      ++end;
    }
    const std::size_t digitsStart = end;
    while (end < out.size() && (IsDigit(out[end]) || out[end] == ',')) ++end;
    integerPart = out.substr(digitsStart, end - digitsStart);
    Require(static_cast<int>(integerPart.size()) + negative > field.integerPositions,
            "the overflow form only for a number wider than its field");
    at = end;
  } else {
    Require(at + static_cast<std::size_t>(field.integerPositions) <= out.size(), "field width");
    std::string_view positions = out.substr(at, static_cast<std::size_t>(field.integerPositions));
    const std::size_t start = positions.find_first_not_of(' ');
    Require(start != std::string_view::npos, "a field holds at least one digit");
    if (positions[start] == '-') negative = true;
    integerPart = positions.substr(start + negative);
    at += positions.size();
  }
  const std::string digits = DigitsOf(integerPart, field.grouping);
  Require(!digits.empty(), "the integer part is never empty");
  std::string decimals;
  if (field.decimals >= 0) {
    Require(at < out.size() && out[at] == '.', "the point of the field");
    decimals = std::string(out.substr(at + 1, static_cast<std::size_t>(field.decimals)));
    Require(static_cast<int>(decimals.size()) == field.decimals, "exactly the field's decimals");
    for (char c : decimals) Require(IsDigit(c), "the decimals are digits");
    at += 1 + decimals.size();
  }

  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    const std::uint64_t magnitude = *integer < 0 ? 0 - static_cast<std::uint64_t>(*integer)
                                                 : static_cast<std::uint64_t>(*integer);
    Require(digits == std::to_string(magnitude), "an integer's digits come back exactly");
    Require(negative == (*integer < 0), "a minus sign exactly for a negative integer");
    Require(decimals.find_first_not_of('0') == std::string::npos, "an integer has zero decimals");
  } else {
    // Long double: 16 digits of the largest doubles round beyond the double range.
    const double number = std::get<double>(value);
    const long double shown = std::strtold((digits + "." + decimals).c_str(), nullptr);
    const long double magnitude = std::fabs(static_cast<long double>(number));
    const long double step = std::pow(10.0L, -std::max(field.decimals, 0));
    if (std::fabs(shown - magnitude) > step / 2 + magnitude * 1e-15L) {
      std::fprintf(stderr, "  value %.17g shown as \"%.*s\"\n", number,
                   static_cast<int>(out.size()), out.data());
      lbcv::fuzz::Broken("a double is shown within rounding of its value");
    }
    if (shown != 0) Require(negative == (number < 0), "a minus sign exactly for a negative double");
  }
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static lbcv::test_support::FakeDisplay display;
  static lbcv::test_support::ScriptedLines keyboard({});
  static lbcv::test_support::ManualClock clock;
  lbcv::fuzz::InputReader input(data, size);
  const ProgramTemplate& described = ProgramTemplates()[input.Byte() % ProgramTemplates().size()];
  const lbcv::FormatTemplate format(described.text);

  std::vector<FieldValue> values;
  std::string text;
  for (const Piece& piece : described.pieces) {
    if (piece.kind == Piece::Kind::Number) values.push_back(NumberFrom(input));
    if (piece.kind == Piece::Kind::String) {
      text = std::string(input.Text(input.Byte() % 9));
      values.emplace_back(std::string_view(text));
    }
  }

  std::string out;
  lbcv::fuzz::WithoutFailure([&] { out = format.Format(values); });
  bool overflowed = false;
  std::size_t at = 0;
  std::size_t next = 0;
  for (const Piece& piece : described.pieces) {
    switch (piece.kind) {
      case Piece::Kind::Literal:
        Require(out.compare(at, piece.literal.size(), piece.literal) == 0, "literals unchanged");
        at += piece.literal.size();
        break;
      case Piece::Kind::String: {
        std::string cell = text.substr(0, static_cast<std::size_t>(piece.width));
        cell.resize(static_cast<std::size_t>(piece.width), ' ');
        Require(out.compare(at, cell.size(), cell) == 0, "a text cut or padded to its field");
        at += cell.size();
        ++next;
        break;
      }
      case Piece::Kind::Number:
        at = CheckNumber(out, at, piece, values[next++], overflowed);
        break;
    }
  }
  Require(at == out.size(), "nothing after the template");
  Require(overflowed || out.size() == described.text.size(),
          "the output is as wide as the template unless a field overflows");

  // On the screen: the same characters from the cursor on, wrapping at column
  // 80, then the line ended.
  static lbcv::test_support::FakeSignals signals;
  lbcv::Console console(display, keyboard, clock, signals, false);
  console.PlaceCursor(2, 1);
  lbcv::fuzz::WithoutFailure([&] {
    if (values.size() == 1) {
      console.PrintFormatted(format, values[0]);
    } else {
      console.PrintFormatted(format, values[0], values[1]);
    }
  });
  const lbcv::Screen& screen = console.Model();
  std::string shown;
  for (int row = 2; row <= lbcv::Screen::kRows && shown.size() < out.size(); ++row) {
    for (int column = 1; column <= lbcv::Screen::kColumns; ++column) {
      shown += screen.At(row, column).bytes[0];
    }
  }
  Require(shown.compare(0, out.size(), out) == 0, "the screen shows the formatted text");
  Require(screen.CursorColumn() == 1 &&
              screen.CursorRow() == 2 + static_cast<int>((out.size() + 79) / 80),
          "the line is ended after the template");
  return 0;
}
