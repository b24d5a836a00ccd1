// The checks of a label record file: the layout found from the first record,
// then every header field, every line field's group separator and the line
// end of each record, in the order of their positions.
#include "records/record_check.h"

#include <string>

#include "convert/record_layout.h"

namespace lbcv::records {

namespace rl = record_layout;

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// The header positions (from 1) as offsets into the record.
constexpr std::size_t Offset(int position) {
  return static_cast<std::size_t>(position - 1);
}

std::string Holds(int position, std::string_view bytes) {
  return "position " + std::to_string(position) + " holds " + Quoted(bytes);
}

std::string HoldRange(int first, int width, std::string_view bytes) {
  return "positions " + std::to_string(first) + "-" + std::to_string(first + width - 1) + " hold " +
         Quoted(bytes);
}

// The line end the layout expects at offset `recordLength`, when it sees CR there.
bool StartsLineEnd(std::string_view start, std::int64_t recordLength) {
  const auto at = static_cast<std::size_t>(recordLength);
  return start.size() > at && start[at] == kCarriageReturn;
}

// Whether the 8 group separators of the first record stand where length L puts
// them; a separator past the end of `start` cannot contradict it.
bool SeparatorsFit(std::string_view start, std::int64_t maxLineLength) {
  for (int line = 1; line <= rl::kLinesPerLabel; ++line) {
    const auto at = static_cast<std::size_t>(rl::LineFieldPosition(line, maxLineLength) - 1);
    if (at < start.size() && start[at] != rl::kGroupSeparator) return false;
  }
  return true;
}

// The sequence field of label `number`, from its decimal text: made apart from
// the converter's own digits, so that a fault in those shows here.
std::string ExpectedSequenceField(std::int64_t number) {
  std::string digits = std::to_string(number);
  const auto width = static_cast<std::size_t>(rl::kSequenceWidth);
  if (digits.size() > width) digits.resize(width);
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::int64_t RecordLayout::RecordLength() const {
  return rl::RecordLength(maxLineLength);
}

std::size_t LayoutProbeLength() {
  return static_cast<std::size_t>(rl::RecordLength(rl::kLongestMaxLineLength)) + 2;
}

LayoutGuess DetectLayout(std::string_view start, std::optional<std::uint64_t> fileSize,
                         std::optional<std::int64_t> givenLength) {
  if (givenLength) {
    return {RecordLayout{*givenLength, StartsLineEnd(start, rl::RecordLength(*givenLength))}, {}};
  }
  const std::string notRecords = "not a label record file: ";
  const auto shortest = static_cast<std::size_t>(rl::RecordLength(0));
  if (start.size() < shortest) {
    return {{},
            notRecords + "its " + std::to_string(start.size()) + " bytes are fewer than the " +
                std::to_string(shortest) + " of the shortest record"};
  }
  if (start[0] != rl::kRecordSeparator) {
    return {{},
            notRecords + Holds(1, start.substr(0, 1)) + ", not the record marker (character 30)"};
  }
  const std::size_t firstLine = Offset(rl::LineFieldPosition(1, 0));
  if (start[firstLine] != rl::kGroupSeparator) {
    return {{},
            notRecords + Holds(rl::kHeaderLength + 1, start.substr(firstLine, 1)) +
                ", not the group separator (character 29) of line 1"};
  }
  // Each character 29 after the first one may begin line 2. A line holding a
  // character 29 of its own offers a length that is too short: such a guess
  // fails the other separators or the file size, so the first length that
  // passes both wins.
  std::optional<RecordLayout> firstGuess;
  std::optional<RecordLayout> separatorsOnly;
  for (std::int64_t length = 0; length <= rl::kLongestMaxLineLength; ++length) {
    const auto at = static_cast<std::size_t>(rl::LineFieldPosition(2, length) - 1);
    if (at >= start.size()) break;
    if (start[at] != rl::kGroupSeparator) continue;
    const RecordLayout guess{length, StartsLineEnd(start, rl::RecordLength(length))};
    if (!firstGuess) firstGuess = guess;
    if (!SeparatorsFit(start, length)) continue;
    if (!separatorsOnly) separatorsOnly = guess;
    const auto stride = static_cast<std::uint64_t>(guess.Stride());
    if (!fileSize || *fileSize % stride == 0) return {guess, {}};
  }
  if (separatorsOnly) return {separatorsOnly, {}};
  if (firstGuess) return {firstGuess, {}};
  return {{},
          notRecords + "no group separator (character 29) of line 2 follows position 41" +
              " within the longest record"};
}

std::optional<std::string> FindRecordFault(std::string_view record, std::int64_t number,
                                           const RecordLayout& layout) {
  const auto length = static_cast<std::size_t>(layout.RecordLength());
  if (record.size() < length) {
    return "truncated: the file ends after " + std::to_string(record.size()) + " of the record's " +
           std::to_string(length) + " bytes";
  }
  if (record[0] != rl::kRecordSeparator) {
    return Holds(1, record.substr(0, 1)) + ", not the record marker (character 30)";
  }
  if (record[1] != '0') return Holds(2, record.substr(1, 1)) + ", not \"0\"";

  const std::string expected = ExpectedSequenceField(number);
  const std::string_view sequence =
      record.substr(Offset(rl::kSequencePosition), rl::kSequenceWidth);
  if (sequence != expected) {
    return HoldRange(rl::kSequencePosition, rl::kSequenceWidth, sequence) +
           ", not the sequence number " + Quoted(expected);
  }
  const std::string_view zeros = record.substr(Offset(rl::kZerosPosition), rl::kZerosWidth);
  if (zeros != "00000")
    return HoldRange(rl::kZerosPosition, rl::kZerosWidth, zeros) + ", not \"00000\"";

  const char flag = record[Offset(rl::kFlagPosition)];
  if (flag != '0' && flag != '1') {
    return Holds(rl::kFlagPosition, {&flag, 1}) + ", not the flag \"0\" or \"1\"";
  }
  const std::string_view blanks = record.substr(Offset(rl::kBlanksPosition), rl::kBlanksWidth);
  if (blanks.find_first_not_of(' ') != std::string_view::npos) {
    return HoldRange(rl::kBlanksPosition, rl::kBlanksWidth, blanks) + ", not 13 blanks";
  }
  for (int line = 1; line <= rl::kLinesPerLabel; ++line) {
    const auto position = static_cast<int>(rl::LineFieldPosition(line, layout.maxLineLength));
    if (record[Offset(position)] != rl::kGroupSeparator) {
      return Holds(position, record.substr(Offset(position), 1)) +
             ", not the group separator (character 29) of line " + std::to_string(line);
    }
  }
  // Padding adds only blanks, so the padded line 1 shows the same run of
  // asterisks as the line the flag was set from.
  const auto window = static_cast<std::size_t>(
      layout.maxLineLength < rl::kFlagWindow ? layout.maxLineLength : rl::kFlagWindow);
  const bool asterisks =
      record.substr(Offset(rl::kHeaderLength + 2), window).find(rl::kAsteriskRun) !=
      std::string_view::npos;
  if (asterisks != (flag == '1')) {
    return "position 27 holds the flag " + Quoted({&flag, 1}) + ", but line 1 has " +
           (asterisks ? "" : "no ") + "\"******\" within its first 10 characters";
  }

  if (!layout.lineEnds) return std::nullopt;
  const int after = static_cast<int>(length) + 1;
  if (record.size() > length && record[length] != kCarriageReturn) {
    return Holds(after, record.substr(length, 1)) +
           ", not the CR of the CR LF that follows every record of this file";
  }
  if (record.size() < length + 2)
    return "truncated: the file ends before the CR LF after the record";
  if (record[length + 1] != kLineFeed) {
    return Holds(after + 1, record.substr(length + 1, 1)) +
           ", not the LF of the CR LF that follows every record of this file";
  }
  return std::nullopt;
}

std::string Quoted(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      AppendHexEscape(text, byte);
    }
  }
  text += '"';
  return text;
}

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace lbcv::records
