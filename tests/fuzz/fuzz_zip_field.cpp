// Fuzz target: the ZIP field finder over arbitrary 8-line labels. The field is
// held against the rule, walked from line 8 up: the chosen line is the lowest
// one whose last four characters (after the blanks at both ends are removed)
// read as a positive number or are "0000" and that holds a blank; the field is
// the suffix of that trimmed line after its last blank, so it is never empty
// and holds no blank. "Type mismatch" is the only failure, and only when the
// number reading of a line that the walk reaches fails.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/numeric_reading.h"
#include "convert/label_lines.h"
#include "convert/zip_field_finder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using lbcv::FailureCode;
using lbcv::RuntimeFailure;
using lbcv::fuzz::Require;

std::string_view Trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The field by the rule; nothing when the walk meets a failing number.
std::optional<std::string> ExpectedField(const lbcv::LabelLineArray& lines) {
  for (std::size_t i = 8; i >= 1; --i) {
    const std::string_view line = Trimmed(lines[i]);
    const std::string_view ending = line.substr(line.size() < 4 ? 0 : line.size() - 4);
    double value = 0;
    try {
      value = lbcv::NumericReading(ending);
    } catch (const RuntimeFailure&) {
      return std::nullopt;
    }
    if (value <= 0 && ending != "0000") continue;
    const auto blank = line.rfind(' ');
    if (blank != std::string_view::npos) return std::string(line.substr(blank + 1));
  }
  return std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lbcv::fuzz::InputReader input(data, size);
  std::uint8_t lengths[8];
  for (std::uint8_t& length : lengths) length = input.Byte();
  lbcv::LabelLineArray lines{};
  for (std::size_t i = 1; i <= 8; ++i) lines[i] = input.Text(lengths[i - 1] % 48);

  std::string_view field = "stale";
  std::optional<FailureCode> failure;
  try {
    lbcv::FindZipField(lines, field);
  } catch (const RuntimeFailure& raised) {
    failure = raised.code;
  }
  const std::optional<std::string> expected = ExpectedField(lines);
  if (!expected) {
    Require(failure == FailureCode::TypeMismatch, "a failing number reading is a type mismatch");
    return 0;
  }
  Require(!failure, "no failure when every number reading on the way succeeds");
  Require(field == *expected, "the field of the lowest qualifying line with a blank");
  Require(field.find(' ') == std::string::npos, "the field holds no blank");
  if (!field.empty()) {
    bool isSuffix = false;
    for (std::size_t i = 1; i <= 8; ++i) {
      const std::string_view line = Trimmed(lines[i]);
      isSuffix = isSuffix || (line.size() > field.size() && line.ends_with(field) &&
                              line[line.size() - field.size() - 1] == ' ');
    }
    Require(isSuffix, "the field is the last word of a line");
  }
  return 0;
}
