// Greedy wrapping: each line takes as many whole words as fit; a word is a
// run of characters between the blanks that lie outside double quotes.
#include "records/wrapped_text.h"

#include <vector>

namespace lbcv::records {

namespace {

// The words of `text`: split at blanks outside quotes, where \" and \\ inside
// a quoted part do not end it.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  bool quoted = false;
  std::size_t begin = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted && c == '\\') {
      ++at;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      if (at > begin) words.push_back(text.substr(begin, at - begin));
      begin = at + 1;
    }
  }
  if (begin < text.size()) words.push_back(text.substr(begin));
  return words;
}

}  // namespace

std::string WrapText(std::string_view text, std::string_view indent, std::size_t width) {
  std::string out;
  std::size_t lineLength = 0;  // 0: no word on the current line yet
  for (const std::string_view word : Words(text)) {
    if (lineLength > 0 && lineLength + 1 + word.size() <= width) {
      out += ' ';
      lineLength += 1;
    } else {
      if (lineLength > 0) out += '\n';
      out += indent;
      lineLength = indent.size();
    }
    out += word;
    lineLength += word.size();
  }
  return out;
}

}  // namespace lbcv::records
