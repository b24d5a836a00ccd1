// How a typed line becomes an answer text, and the letter tests that the
// dialogs apply to answers. A blank is character 32 only; upper-casing
// changes only a to z, whatever the locale, so that bytes of other
// characters in a file name are left as typed.
#include "console/answer.h"

#include "console/blanks.h"

namespace lbcv {

namespace {

constexpr char kQuote = '"';

}  // namespace

ConvertedAnswer ConvertAnswerLine(std::string_view line) {
  const std::string_view rest = SkipLeadingBlanks(line);
  if (!rest.empty() && rest.front() == kQuote) {
    const std::string_view quoted = rest.substr(1);
    const std::size_t close = quoted.find(kQuote);
    // Without a closing quote the answer keeps everything, blanks at its end included.
    if (close == std::string_view::npos) return {false, std::string(quoted)};
    if (!SkipLeadingBlanks(quoted.substr(close + 1)).empty()) return {true, {}};
    return {false, std::string(quoted.substr(0, close))};
  }
  if (rest.find(',') != std::string_view::npos) return {true, {}};
  return {false, std::string(DropTrailingBlanks(rest))};
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperLetter(c);
  return upper;
}

bool AnswerContains(std::string_view answer, char upperLetter) {
  for (char c : answer) {
    if (UpperLetter(c) == upperLetter) return true;
  }
  return false;
}

bool AnswerIs(std::string_view answer, char upperLetter) {
  return answer.size() == 1 && UpperLetter(answer.front()) == upperLetter;
}

}  // namespace lbcv
