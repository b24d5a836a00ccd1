// The label reader: the next 8 lines of the label print file, the counts and
// the progress rows of the conversion, and the trailer test.
#pragma once

#include <string_view>

#include "phases/program_state.h"

namespace lbcv {

// Reads 8 lines into LabelLines 1 to 8, counts the label, the lines and their
// characters, draws rows 7, 9 and 12, and marks a trailer group in EndOfLabels.
void ReadLabel(ProgramState& state);

// Whether the text holds the label printer's trailer: ":\" anywhere, or
// "LABELS PRINTED" in any case. Lines parted by a NUL or a CR are tested each
// alone. The text must be followed by kLinePadding bytes that may be read, as
// the lines of a channel are.
bool HoldsTrailerLine(std::string_view text);

}  // namespace lbcv
