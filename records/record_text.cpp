// A record as text for `show` and `csv`: fields located by the record layout,
// padding removed, and each output form's escaping.
#include "records/record_text.h"

#include "console/blanks.h"
#include "console/grouped_number.h"
#include "convert/record_layout.h"

namespace lbcv::records {

namespace rl = record_layout;

namespace {

// Cuts a sound record into fields and writes them as a block for reading or as a CSV row.
// SplitRecord comes first, and its text fields are views into the record, so the record's bytes
// must stay in place until the text is appended. The block passes its texts through
// AppendLabelText, while the CSV row copies the bytes as they stand, adding just the quoting.
void AppendShowRow(std::string& out, std::string_view label, std::string_view text,
                   TextEncoding encoding) {
  out += label;
  if (!text.empty()) {
    // Texts start at column 13: "  ZIP:" has 6 characters and gets 6 blanks. A label longer than
    // 12 would make the unsigned difference wrap round.
    out.append(12 - label.size(), ' ');
    AppendLabelText(out, text, encoding);
  }
  out += '\n';
}

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    // A quote is written twice, so 5" x 7 becomes "5"" x 7".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

RecordFields SplitRecord(std::string_view record, const RecordLayout& layout) {
  RecordFields fields;
  // Layout positions count from 1 and substr from 0, so position 3 is index 2.
  fields.sequence = TrimBlanks(record.substr(rl::kSequencePosition - 1, rl::kSequenceWidth));
  fields.zip = DropTrailingBlanks(record.substr(rl::kZipPosition - 1, rl::kZipWidth));
  fields.flag = record[rl::kFlagPosition - 1];
  const auto width = static_cast<std::size_t>(layout.maxLineLength);
  for (int line = 1; line <= rl::kLinesPerLabel; ++line) {
    // The line's text starts right behind its group separator.
    const auto start = static_cast<std::size_t>(rl::LineFieldPosition(line, layout.maxLineLength));
    // No 1 is taken off here: a separator at position p has index p - 1, which puts the text
    // behind it at index p.
    fields.lines[static_cast<std::size_t>(line - 1)] =
        DropTrailingBlanks(record.substr(start, width));
  }
  return fields;
}

void AppendShowBlock(std::string& out, const RecordFields& fields, std::int64_t number,
                     std::uint64_t offset, TextEncoding encoding) {
  out += "Record " + Grouped(number) + " at byte " + Grouped(offset) + "\n";
  AppendShowRow(out, "  Sequence:", fields.sequence, encoding);
  AppendShowRow(out, "  ZIP:", fields.zip, encoding);
  AppendShowRow(out, "  Flag:", {&fields.flag, 1}, encoding);
  for (std::size_t i = 0; i < fields.lines.size(); ++i) {
    AppendShowRow(out, "  Line " + std::to_string(i + 1) + ":", fields.lines[i], encoding);
  }
}

std::string_view CsvHeader() {
  return "sequence,zip,flag,line1,line2,line3,line4,line5,line6,line7,line8\r\n";
}

void AppendCsvRow(std::string& out, const RecordFields& fields, std::int64_t number) {
  out += std::to_string(number);
  out += ',';
  AppendCsvField(out, fields.zip);
  out += ',';
  out += fields.flag;
  for (const std::string_view line : fields.lines) {
    out += ',';
    AppendCsvField(out, line);
  }
  out += "\r\n";
}

}  // namespace lbcv::records
