// The conversion of the labels, the same for every front end: label after
// label from channel 1 into records on channel 2.
#pragma once

#include "phases/program_state.h"

namespace lbcv {

// Counts labels and lines from 0 again (the autoset scan counted its pass with
// InputLineCount), then for each label: ReadLabel, and unless it met the
// trailer FindZipField, BuildRecordHeader on the blank header, and
// WriteRecord; until channel 1 ends or the trailer's group, which gets no
// record, is read ("End of Label Information" on row 12).
void ConvertLabels(ProgramState& state);

}  // namespace lbcv
