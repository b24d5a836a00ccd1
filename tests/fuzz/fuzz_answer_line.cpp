// Fuzz target: the conversion of a typed line into an answer, held against a
// model written from the answer rules (leading blanks skipped; a quoted answer
// to the next quote with only blanks after it; otherwise up to the end, the
// trailing blanks removed, a comma making it malformed), and the answer tests
// of the dialogs (upper-casing, the letter search, the exact comparison).
#include <cstdint>
#include <string>
#include <string_view>

#include "console/answer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using lbcv::fuzz::Require;

lbcv::ConvertedAnswer ModelAnswer(std::string_view line) {
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {false, ""};
  line.remove_prefix(start);
  if (line.front() == '"') {
    line.remove_prefix(1);
    const auto close = line.find('"');
    if (close == std::string_view::npos) return {false, std::string(line)};
    if (line.substr(close + 1).find_first_not_of(' ') != std::string_view::npos) return {true, ""};
    return {false, std::string(line.substr(0, close))};
  }
  if (line.find(',') != std::string_view::npos) return {true, ""};
  return {false, std::string(line.substr(0, line.find_last_not_of(' ') + 1))};
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void CheckAnswerTests(std::string_view answer, char letter) {
  const std::string upper = lbcv::UpperCase(answer);
  Require(upper.size() == answer.size(), "upper-casing keeps the length");
  bool contains = false;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    Require(upper[i] == Upper(answer[i]), "upper-casing changes only a to z");
    contains = contains || upper[i] == letter;
  }
  Require(lbcv::AnswerContains(answer, letter) == contains, "the letter search finds the letter");
  Require(lbcv::AnswerIs(answer, letter) == (upper.size() == 1 && upper[0] == letter),
          "the exact comparison is with the one letter");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lbcv::fuzz::InputReader input(data, size);
  const char letter = static_cast<char>('A' + input.Byte() % 26);
  const std::string_view line = input.Text(255);

  const lbcv::ConvertedAnswer answer = lbcv::ConvertAnswerLine(line);
  const lbcv::ConvertedAnswer expected = ModelAnswer(line);
  Require(answer.malformed == expected.malformed, "malformed exactly when the rules say so");
  Require(answer.text == expected.text, "the answer text is the one the rules give");
  if (line.find_first_of(",\"") == std::string_view::npos) {
    Require(!answer.malformed, "a line without comma and quote is never malformed");
  }
  if (!answer.malformed && line.find_first_not_of(' ') != std::string_view::npos &&
      line[line.find_first_not_of(' ')] != '"') {
    Require(answer.text.front() != ' ' && answer.text.back() != ' ',
            "an answer without quotes has no blanks at either end");
  }
  CheckAnswerTests(answer.text, letter);
  CheckAnswerTests(line, letter);
  return 0;
}
