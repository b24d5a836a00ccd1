// Number reading: the number written at the front of a text (a typed line
// length, the last four characters of a label line).
#pragma once

#include <string_view>

namespace lbcv {

// Leading blanks skipped; decimal with sign, point, E/D exponent, blanks
// ignored between its characters; "&H" hexadecimal, "&O" or "&" octal; type
// suffixes "%", "&", "!", "#". A text that does not begin with a number reads
// as 0. Raises "Overflow" for a number too large for a double and "Type
// mismatch" for a suffix that does not suit its number.
double NumericReading(std::string_view text);

}  // namespace lbcv
