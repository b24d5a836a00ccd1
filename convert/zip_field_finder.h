// The ZIP field finder: which word of a label goes into its record header as
// the ZIP code.
#pragma once

#include <string_view>

#include "convert/label_lines.h"

namespace lbcv {

// Sets zipField to (a view of) the last word of the lowest of label lines 1 to 8 that holds
// more than one word and whose last four characters read as a positive number
// or are "0000"; to the empty text when no line does. Only character 32 counts
// as a blank. Raises "Type mismatch" through number reading for an ending such
// as 2.5%.
void FindZipField(const LabelLineArray& labelLines, std::string_view& zipField);

}  // namespace lbcv
