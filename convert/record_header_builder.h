// The record header builder: the 40 characters in front of every label record
// (marker, sequence number, ZIP field, flags).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lbcv {

// The header every label starts from: character 30, "0", then 38 blanks.
std::string BlankRecordHeader();
// Sets the 40-character RecordHeader back to the blank header, in place.
void SetBlankRecordHeader(std::string& RecordHeader);

// Overwrites positions 3 to 27 of the 40-character RecordHeader in place: the
// sequence number LabelCount right-justified in 9 (its first nine digits from
// 1,000,000,000 on), ZipField trimmed of blanks and cut or padded to 10, "0"
// at 22 to 26, and at 27 "1" when the first 10 characters of lineOne hold six
// asterisks in a row, otherwise "0".
void BuildRecordHeader(std::string& RecordHeader, std::string_view ZipField,
                       std::int64_t LabelCount, std::string_view lineOne);

}  // namespace lbcv
