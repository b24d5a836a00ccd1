// One pass over a label record file, front to back: the layout found from its
// first record (or given), then every record checked before it is handed on.
// check, show and csv list what it hands on; tape writes it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "files/system_calls.h"
#include "records/exit_status.h"
#include "records/record_check.h"
#include "records/record_reader.h"

namespace lbcv::records {

struct ScanRequest {
  std::string file;
  std::optional<std::int64_t> length;  // MaxLineLength, when given
  std::int64_t from = 1;               // the first record handed on, from 1
  std::optional<std::int64_t> limit;   // at most this many records looked at
};

// Streams the file: `onRecord(record, number, offset)` for every sound record
// from `request.from` on, at most `request.limit` of them; records past the
// limit are not looked at. `record` holds the line end, if any. Returns the
// exit status; the fault goes to `report` with `reportPrefix` and the file
// name in front. Throws ReadError when the file cannot be read.
template <typename OnRecord>
int ScanRecords(const ScanRequest& request, SystemCalls& system, RecordLayout& layout, bool& empty,
                std::ostream& report, std::string_view reportPrefix, OnRecord onRecord) {
  RecordReader reader(request.file, system);
  const std::string_view start = reader.Peek(LayoutProbeLength());
  empty = start.empty();
  if (empty) return kStatusOk;
  const LayoutGuess guess = DetectLayout(start, reader.Size(), request.length);
  if (!guess.layout) {
    report << reportPrefix << request.file << ": " << guess.problem << "\n";
    return kStatusFaulty;
  }
  layout = *guess.layout;
  const auto stride = static_cast<std::uint64_t>(layout.Stride());
  const auto skipped = static_cast<std::uint64_t>(request.from - 1);
  if (skipped > std::numeric_limits<std::uint64_t>::max() / stride) return kStatusOk;
  reader.Skip(skipped * stride);
  std::int64_t number = request.from - 1;
  for (std::int64_t visited = 0; !request.limit || visited < *request.limit; ++visited) {
    const std::string_view record = reader.Peek(static_cast<std::size_t>(stride));
    if (record.empty()) break;
    ++number;
    if (const auto fault = FindRecordFault(record, number, layout)) {
      report << reportPrefix << request.file << ": record " << number << " at byte "
             << reader.Offset() << ": " << *fault << "\n";
      return kStatusFaulty;
    }
    onRecord(record, number, reader.Offset());
    reader.Skip(record.size());
  }
  return kStatusOk;
}

}  // namespace lbcv::records
