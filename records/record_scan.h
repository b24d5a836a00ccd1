// One pass over a label record file as show, csv and tape read it: the
// layout that fits every record (the one given, the only one the first
// record allows, or the one a reading of the whole file finds), then every
// record checked before it is handed on.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_io/exit_status.h"
#include "files/system_calls.h"
#include "records/layout_trial.h"
#include "records/record_check.h"
#include "records/record_reader.h"

namespace lbcv::records {

using command_io::kStatusFaulty;
using command_io::kStatusOk;
using command_io::kStatusUsage;

// Which file, by which MaxLineLength if one is given, from which record.
struct ScanRequest {
  std::string file;
  std::optional<std::int64_t> length;
  std::int64_t from = 1;
};

// Where a command tells what is wrong with the file: check on standard
// output, as its answer; show and csv on standard error, behind the program's
// name. `text` may go on in lines of its own.
struct Report {
  std::ostream& stream;
  std::string_view prefix;
  const std::string& file;

  void Say(std::string_view text) const { stream << prefix << file << ": " << text << "\n"; }
};

// "record 5 at byte 1,472: what is wrong".
std::string FaultText(const RecordFault& fault);

// The lengths that fit every record, for a message.
std::string LengthsFitting(const std::vector<LayoutTrial>& fitting);

// The text of the message when `from` lies past the last of `held` records.
std::string PastTheEnd(std::int64_t from, std::int64_t held);

// The layout that show and csv read the file by, from its first bytes
// `start`: the one given or the only one the first record allows; else the
// one that fits every record, found in `start` where it holds the whole
// file, or else by a reading of the whole file (`readThrough` is then set).
// Where none fits, the likeliest, so that the listing stops at its fault.
// None, with `status` set, once the report says why.
std::optional<RecordLayout> ChooseLayout(const ScanRequest& request, std::string_view start,
                                         RecordReader& reader, const Report& report, int& status,
                                         bool& readThrough);

// Streams the file by `layout`: `onRecord(record, number, offset)` for every
// sound record from `options.from` on, at most `limit` of them; records past
// the limit are not looked at. Returns the exit status; a fault, or a
// `--from` past the last record, goes to the report.
template <typename OnRecord>
int ForEachRecord(const ScanRequest& options, RecordReader& reader, const RecordLayout& layout,
                  std::optional<std::int64_t> limit, const Report& report, OnRecord onRecord) {
  const auto stride = static_cast<std::uint64_t>(layout.Stride());
  const auto skipped = static_cast<std::uint64_t>(options.from - 1);
  // A file is never seeked past its end, nor a pipe read past its own.
  const std::uint64_t end =
      reader.Size() ? *reader.Size() : std::numeric_limits<std::uint64_t>::max();
  const bool reachable = end > 0 && skipped <= (end - 1) / stride;
  reader.Skip(reachable ? skipped * stride : end);
  if (options.from > 1 && (!reachable || reader.Peek(1).empty())) {
    const std::uint64_t bytes = reader.Size() ? *reader.Size() : reader.Offset();
    report.Say(PastTheEnd(options.from, static_cast<std::int64_t>(bytes / stride)));
    return kStatusFaulty;
  }
  std::int64_t number = options.from - 1;
  for (std::int64_t visited = 0; !limit || visited < *limit; ++visited) {
    const std::string_view record = reader.Peek(static_cast<std::size_t>(stride));
    if (record.empty()) break;
    ++number;
    if (auto fault = FindRecordFault(record, number, layout)) {
      report.Say(FaultText({number, reader.Offset(), std::move(*fault)}));
      return kStatusFaulty;
    }
    onRecord(record, number, reader.Offset());
    reader.Skip(record.size());
  }
  return kStatusOk;
}

// The layout chosen, then the records streamed by it: `onRecord(record,
// layout, number, offset)`; what is wrong goes to `err` behind `prefix`.
template <typename OnRecord>
int ListRecords(const ScanRequest& options, SystemCalls& system, std::optional<std::int64_t> limit,
                std::ostream& err, std::string_view prefix, OnRecord onRecord) {
  const Report report{err, prefix, options.file};
  std::optional<RecordReader> reader(std::in_place, options.file, system);
  const std::string_view start = reader->Peek(LayoutProbeLength());
  if (start.empty()) {
    if (options.from == 1) return kStatusOk;
    report.Say(PastTheEnd(options.from, 0));
    return kStatusFaulty;
  }
  int status = kStatusOk;
  bool readThrough = false;
  const std::optional<RecordLayout> layout =
      ChooseLayout(options, start, *reader, report, status, readThrough);
  if (!layout) return status;
  // Closed before it is opened again: one reading at a time.
  if (readThrough) reader.emplace(options.file, system);
  return ForEachRecord(options, *reader, *layout, limit, report,
                       [&](std::string_view record, std::int64_t number, std::uint64_t offset) {
                         onRecord(record, *layout, number, offset);
                       });
}

}  // namespace lbcv::records
