// How a typed line becomes an answer, and the rules by which dialogs test answers.
#pragma once

#include <string>
#include <string_view>

namespace lbcv {

struct ConvertedAnswer {
  bool malformed = false;  // a comma outside quotes, or text after a closing quote
  std::string text;        // empty when malformed
};

// Leading spaces skipped; a double quote starts a quoted answer (to the next
// quote or the end; only spaces may follow it); otherwise the answer runs to
// the end with trailing spaces removed, and a comma makes it malformed.
ConvertedAnswer ConvertAnswerLine(std::string_view line);

// Only the letters a to z change.
std::string UpperCase(std::string_view text);
// The letter in upper case when it is a to z; any other byte as it is.
inline char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Letter search: the upper-cased answer holds the letter anywhere.
bool AnswerContains(std::string_view answer, char upperLetter);
// Exact comparison: the upper-cased answer is exactly the one letter.
bool AnswerIs(std::string_view answer, char upperLetter);

}  // namespace lbcv
