// A checked record as text: its fields without their padding, the readable
// block of `show` and the CSV row of `csv`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/record_check.h"
#include "records/text_encoding.h"

namespace lbcv::records {

struct RecordFields {
  std::string_view sequence;  // positions 3-11 without their blanks
  std::string_view zip;       // positions 12-21 without the blanks behind it
  char flag = '0';
  std::array<std::string_view, 8> lines;  // without the blanks that padded them
};

// The fields of a record that FindRecordFault found sound.
RecordFields SplitRecord(std::string_view record, const RecordLayout& layout);

// Appends the block that `show` prints for record `number` at byte `offset`,
// its texts written by AppendLabelText in `encoding`.
void AppendShowBlock(std::string& out, const RecordFields& fields, std::int64_t number,
                     std::uint64_t offset, TextEncoding encoding);

// The first row of `csv`, with its CR LF.
std::string_view CsvHeader();

// Appends the CSV row of record `number` (RFC 4180: a field holding a comma,
// a double quote, CR or LF is quoted, its quotes doubled; CR LF ends the row).
// The sequence column is the record's number in full, also from
// 1,000,000,000 on, where the header keeps only the first nine digits.
void AppendCsvRow(std::string& out, const RecordFields& fields, std::int64_t number);

}  // namespace lbcv::records
