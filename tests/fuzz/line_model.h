// A small model of how input bytes become lines, kept apart from the channel
// code so that the fuzz targets can hold one against the other: CR or CR LF
// ends a line, LF is kept, a CR right after a kept LF is kept, NUL is dropped,
// character 26 ends the data, the last line needs no terminator, and a line
// of more than 32,766 characters is refused. "Right after" counts bytes: a NUL
// between an LF and a CR is dropped, but the CR then ends the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lbcv::fuzz {

inline constexpr std::size_t kLongestLine = 32766;

struct ModelLines {
  std::vector<std::string> lines;  // every line that reads, in order
  bool endsTooLong = false;        // the line after them is longer than 32,766 characters
};

inline ModelLines CutLines(std::string_view bytes) {
  const std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  ModelLines model;
  std::size_t next = 0;
  while (next < data.size()) {
    std::string line;
    bool afterKeptLf = false;
    while (next < data.size()) {
      const char c = data[next++];
      if (c == '\r' && !afterKeptLf) {
        if (next < data.size() && data[next] == '\n') ++next;
        break;
      }
      afterKeptLf = c == '\n';
      if (c != '\0') line += c;
    }
    if (line.size() > kLongestLine) {
      model.endsTooLong = true;
      break;
    }
    model.lines.push_back(std::move(line));
  }
  return model;
}

}  // namespace lbcv::fuzz
