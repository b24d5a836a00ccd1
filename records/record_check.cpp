// The checks of a label record file: the layouts its first record allows,
// then every header field, every line field's group separator and the line
// end of each record, in the order of their positions.
#include "records/record_check.h"

#include <string>

#include "console/grouped_number.h"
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
  return "position " + Grouped(position) + " holds " + Quoted(bytes);
}

std::string HoldRange(int first, int width, std::string_view bytes) {
  return "positions " + Grouped(first) + "-" + Grouped(first + width - 1) + " hold " +
         Quoted(bytes);
}

// The line end the layout expects at offset `recordLength`, when it sees CR there.
bool StartsLineEnd(std::string_view start, std::int64_t recordLength) {
  const auto at = static_cast<std::size_t>(recordLength);
  return start.size() > at && start[at] == kCarriageReturn;
}

// How many of the first record's group separators, from line 1 on, stand
// where length L puts them, and whether the rest lie past the end of `start`
// (a file cut short inside its first record) rather than on another byte.
struct SeparatorMatch {
  int lines = 0;
  bool cut = false;

  bool All() const { return lines == rl::kLinesPerLabel; }
  bool Beats(const SeparatorMatch& other) const {
    return lines != other.lines ? lines > other.lines : cut && !other.cut;
  }
};

SeparatorMatch MatchSeparators(std::string_view start, std::int64_t maxLineLength) {
  SeparatorMatch match;
  for (; match.lines < rl::kLinesPerLabel; ++match.lines) {
    const auto at =
        static_cast<std::size_t>(rl::LineFieldPosition(match.lines + 1, maxLineLength) - 1);
    if (at >= start.size()) {
      match.cut = true;
      break;
    }
    if (start[at] != rl::kGroupSeparator) break;
  }
  return match;
}

// The sequence field of label `number`, from its decimal text: made apart from
// the converter's own digits, so that a fault in those shows here.
std::string ExpectedSequenceField(std::int64_t number) {
  std::string digits = std::to_string(number);
  const auto width = static_cast<std::size_t>(rl::kSequenceWidth);
  if (digits.size() > width) digits.resize(width);
  return std::string(width - digits.size(), ' ') + digits;
}

// Whether the layout reads the first record as sound and, where `start` goes
// on past it, sees the head of record 2 there: so a length that only a run
// of characters 29 in the later records offers is dropped at once.
bool ReadsSoundly(std::string_view start, const RecordLayout& layout) {
  const auto stride = static_cast<std::size_t>(layout.Stride());
  if (FindRecordFault(start.substr(0, stride), 1, layout)) return false;
  if (start.size() <= stride) return true;
  const std::string head = std::string{rl::kRecordSeparator, '0'} + ExpectedSequenceField(2);
  const std::string_view next = start.substr(stride, head.size());
  return head.starts_with(next);
}

}  // namespace

std::int64_t RecordLayout::RecordLength() const {
  return rl::RecordLength(maxLineLength);
}

std::size_t LayoutProbeLength() {
  // The longest record, its line end and the head of the record behind it.
  return static_cast<std::size_t>(rl::RecordLength(rl::kLongestMaxLineLength)) + 2 +
         rl::kSequencePosition + rl::kSequenceWidth - 1;
}

LayoutCandidates FindLayoutCandidates(std::string_view start,
                                      std::optional<std::int64_t> givenLength) {
  if (givenLength) {
    return {{RecordLayout{*givenLength, StartsLineEnd(start, rl::RecordLength(*givenLength))}}, {}};
  }
  const std::string notRecords = "not a label record file: ";
  const auto shortest = static_cast<std::size_t>(rl::RecordLength(0));
  if (start.size() < shortest) {
    return {{},
            notRecords + "its " + Grouped(start.size()) + " bytes are fewer than the " +
                Grouped(shortest) + " of the shortest record"};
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
  // Each character 29 after the first one may begin line 2.
  LayoutCandidates candidates;
  std::optional<RecordLayout> unsound;  // all 8 separators, but a faulty reading
  std::optional<RecordLayout> closest;  // the most separators in place
  SeparatorMatch closestMatch;
  for (std::int64_t length = 0; length <= rl::kLongestMaxLineLength; ++length) {
    const auto at = static_cast<std::size_t>(rl::LineFieldPosition(2, length) - 1);
    if (at >= start.size()) break;
    if (start[at] != rl::kGroupSeparator) continue;
    const RecordLayout guess{length, StartsLineEnd(start, rl::RecordLength(length))};
    const SeparatorMatch match = MatchSeparators(start, length);
    if (match.All() && ReadsSoundly(start, guess)) {
      candidates.layouts.push_back(guess);
    } else if (match.All()) {
      if (!unsound) unsound = guess;
    } else if (!closest || match.Beats(closestMatch)) {
      closest = guess;
      closestMatch = match;
    }
  }
  // Where no length reads the first record soundly, one is still tried, so
  // that the check names what is wrong with it: the first that places all 8
  // separators, else the one that places the most.
  if (candidates.layouts.empty() && (unsound || closest)) {
    candidates.layouts.push_back(unsound ? *unsound : *closest);
  }
  if (candidates.layouts.empty()) {
    candidates.problem = notRecords +
                         "no group separator (character 29) of line 2 follows position 41" +
                         " within the longest record";
  }
  return candidates;
}

std::optional<std::string> FindRecordFault(std::string_view record, std::int64_t number,
                                           const RecordLayout& layout) {
  const auto length = static_cast<std::size_t>(layout.RecordLength());
  if (record.size() < length) {
    return "truncated: the file ends after " + Grouped(record.size()) + " of the record's " +
           Grouped(length) + " bytes";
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
             ", not the group separator (character 29) of line " + Grouped(line);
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
