// LayoutTrial: which of the layouts that a file's first record allows fits
// every record of the file, found in one pass over it, so that a pipe is read
// once and a large file costs no more memory than a small one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_check.h"
#include "records/record_reader.h"

namespace lbcv::records {

// The first faulty record under one layout: its number (from 1), the offset
// of its first byte, and what is wrong.
struct RecordFault {
  std::int64_t number = 0;
  std::uint64_t offset = 0;
  std::string text;
};

struct LayoutTrial {
  RecordLayout layout;
  std::int64_t soundRecords = 0;  // before the fault, or all of them
  std::optional<RecordFault> fault;
  // Whether a ZIP field or a label line of a sound record holds a character
  // 29 or 30: the file's own reading seldom does, one that takes several
  // records for one, or one for several, always does.
  bool marksInText = false;
};

// Checks every record of the file under each layout, reading it once from
// the reader's offset, which must be 0; the trials in the order of `layouts`.
std::vector<LayoutTrial> TryLayouts(RecordReader& reader, std::span<const RecordLayout> layouts);

// The same over a whole file already in memory.
std::vector<LayoutTrial> TryLayouts(std::string_view file, std::span<const RecordLayout> layouts);

// What the trials tell, of the trials whose texts hold no character 29 or 30
// where there are any, else of all: the layouts that fit every record; or,
// where none fits, the trial whose fault lies furthest into the file (the
// likeliest layout, whose fault is the file's own).
struct LayoutVerdict {
  std::vector<LayoutTrial> fitting;
  std::optional<LayoutTrial> furthestFault;
};
LayoutVerdict JudgeTrials(const std::vector<LayoutTrial>& trials);

}  // namespace lbcv::records
