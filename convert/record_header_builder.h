// The record header builder: the 40 characters in front of every label record
// (marker, sequence number, ZIP field, flags).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lbcv {

// The header every label starts from: character 30, "0", then 38 blanks.
std::string BlankRecordHeader();
// Sets the 40-character recordHeader back to the blank header, in place.
void SetBlankRecordHeader(std::string& recordHeader);

// Overwrites positions 3 to 27 of the 40-character recordHeader in place: the
// sequence number labelCount right-justified in 9 (its first nine digits from
// 1,000,000,000 on), zipField trimmed of blanks and cut or padded to 10, "0"
// at 22 to 26, and at 27 "1" when the first 10 characters of lineOne hold six
// asterisks in a row, otherwise "0".
void BuildRecordHeader(std::string& recordHeader, std::string_view zipField,
                       std::int64_t labelCount, std::string_view lineOne);

}  // namespace lbcv
