// Builds label record files for the tests by the record layout written out by
// hand (not through the code under test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lbcv::test_support {

// Record `number` with MaxLineLength `length`; `lines` are padded and the
// missing ones are empty. `sequence` replaces the number's header text.
inline std::string MakeRecord(std::int64_t number, int length, std::vector<std::string> lines,
                              std::string zip = "", char flag = '0') {
  std::string digits = std::to_string(number).substr(0, 9);
  std::string record =
      "\x1e"
      "0" +
      std::string(9 - digits.size(), ' ') + digits;
  zip.resize(10, ' ');
  record += zip + "00000" + flag + std::string(13, ' ');
  lines.resize(8);
  for (std::string& line : lines) {
    line.resize(static_cast<std::size_t>(length), ' ');
    record += '\x1d' + line;
  }
  return record;
}

// `count` records numbered from 1, each with a name, a street and a city line.
inline std::string MakeFile(int count, int length, bool lineEnds = false) {
  std::string file;
  for (int n = 1; n <= count; ++n) {
    file += MakeRecord(
        n, length,
        {"NAME " + std::to_string(n), "1 MAIN ST", "SPRINGFIELD IL 6270" + std::to_string(n % 10)},
        "6270" + std::to_string(n % 10));
    if (lineEnds) file += "\r\n";
  }
  return file;
}

// Record 1 of MaxLineLength 40 that reads just as well as the 2 sound records
// of MaxLineLength 17 it is made of: its lines hold the second one's header,
// character 30 included, and character 29 wherever either length puts a
// group separator. The offsets (from 0) of the 40-length separators fall on
// label text or on the second record's ZIP field.
inline std::string RecordAlsoReadAsTwoOf17() {
  std::string bytes =
      MakeRecord(1, 17,
                 {"ALPHA BRAVO", "CHARLIE DELTA ECHO", "FOXTROT GOLF HOTEL", "INDIA JULIET KILO",
                  "LIMA MIKE", "NOVEMBER OSCAR", "PAPA QUEBEC ROMEO", "SIERRA"}) +
      MakeRecord(2, 17,
                 {"TANGO", "UNIFORM VICTOR", "WHISKEY XRAY", "YANKEE ZULU", "ONE TWO THREE",
                  "FOUR FIVE SIX", "SEVEN", "EIGHT"},
                 "NINETEEN");
  for (const std::size_t at : {81u, 122u, 163u, 204u, 245u, 286u, 327u}) bytes[at] = '\x1d';
  return bytes;
}

}  // namespace lbcv::test_support
