// The trial of several layouts in one pass: each layout walks the file record
// by record, and the one whose next record starts first is always moved on,
// so that the reader only ever goes forward.
#include "records/layout_trial.h"

#include <algorithm>

#include "convert/record_layout.h"

namespace lbcv::records {

namespace rl = record_layout;

namespace {

// A file in memory, read as RecordReader reads one.
class BytesSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  std::string_view Peek(std::size_t count) const {
    return bytes_.substr(std::min<std::size_t>(offset_, bytes_.size()), count);
  }
  void Skip(std::uint64_t count) { offset_ += count; }
  std::uint64_t Offset() const { return offset_; }

 private:
  std::string_view bytes_;
  std::uint64_t offset_ = 0;
};

bool IsMark(char c) {
  return c == rl::kGroupSeparator || c == rl::kRecordSeparator;
}

// Whether the ZIP field or a label line of the sound `record` holds a
// character 29 or 30: its 8 group separators are the only marks it needs.
bool HoldsMarks(std::string_view record, const RecordLayout& layout) {
  const std::string_view zip = record.substr(rl::kZipPosition - 1, rl::kZipWidth);
  const std::string_view body = record.substr(
      rl::kHeaderLength, static_cast<std::size_t>(layout.RecordLength() - rl::kHeaderLength));
  return std::any_of(zip.begin(), zip.end(), IsMark) ||
         std::count_if(body.begin(), body.end(), IsMark) != rl::kLinesPerLabel;
}

template <typename Source>
std::vector<LayoutTrial> Walk(Source& source, std::span<const RecordLayout> layouts) {
  std::vector<LayoutTrial> trials;
  std::vector<std::uint64_t> next;  // the offset of each trial's next record
  std::vector<std::size_t> open;    // the trials still walking
  for (const RecordLayout& layout : layouts) {
    open.push_back(trials.size());
    trials.push_back({layout, 0, std::nullopt, false});
    next.push_back(0);
  }
  // With one layout there is nothing to tell apart.
  const bool lookForMarks = layouts.size() > 1;
  while (!open.empty()) {
    const auto nearest = std::min_element(
        open.begin(), open.end(), [&](std::size_t a, std::size_t b) { return next[a] < next[b]; });
    LayoutTrial& trial = trials[*nearest];
    source.Skip(next[*nearest] - source.Offset());
    const std::string_view record = source.Peek(static_cast<std::size_t>(trial.layout.Stride()));
    const std::int64_t number = trial.soundRecords + 1;
    std::optional<std::string> fault;
    if (!record.empty()) fault = FindRecordFault(record, number, trial.layout);
    if (record.empty() || fault) {
      if (fault) trial.fault = RecordFault{number, next[*nearest], std::move(*fault)};
      open.erase(nearest);
      continue;
    }
    if (lookForMarks && !trial.marksInText) trial.marksInText = HoldsMarks(record, trial.layout);
    ++trial.soundRecords;
    next[*nearest] += record.size();
  }
  return trials;
}

}  // namespace

std::vector<LayoutTrial> TryLayouts(RecordReader& reader, std::span<const RecordLayout> layouts) {
  return Walk(reader, layouts);
}

std::vector<LayoutTrial> TryLayouts(std::string_view file, std::span<const RecordLayout> layouts) {
  BytesSource source(file);
  return Walk(source, layouts);
}

LayoutVerdict JudgeTrials(const std::vector<LayoutTrial>& trials) {
  // A reading whose texts hold no character 29 or 30 is believed before one
  // whose texts do, even where that one fits and this one ends at a fault:
  // nine records of a faulty file also read as one sound record.
  const bool anyPlain = std::any_of(trials.begin(), trials.end(),
                                    [](const LayoutTrial& trial) { return !trial.marksInText; });
  LayoutVerdict verdict;
  for (const LayoutTrial& trial : trials) {
    if (anyPlain && trial.marksInText) continue;
    if (!trial.fault) {
      verdict.fitting.push_back(trial);
    } else if (!verdict.furthestFault ||
               trial.fault->offset > verdict.furthestFault->fault->offset) {
      verdict.furthestFault = trial;
    }
  }
  if (!verdict.fitting.empty()) verdict.furthestFault.reset();
  return verdict;
}

}  // namespace lbcv::records
