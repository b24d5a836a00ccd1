// The messages of a scan and the choice of its layout.
#include "records/record_scan.h"

#include "console/grouped_number.h"

namespace lbcv::records {

// Words the messages of a scan and settles which layout the records are read by. The candidates
// come from the first bytes, and several are narrowed by trying each against the records. A
// returned layout leaves `status` untouched and listing goes on, while an empty result comes with
// a report and a status.
std::string FaultText(const RecordFault& fault) {
  return "record " + Grouped(fault.number) + " at byte " + Grouped(fault.offset) + ": " +
         fault.text;
}

std::string LengthsFitting(const std::vector<LayoutTrial>& fitting) {
  std::string text = "more than one MaxLineLength fits every record:";
  for (const LayoutTrial& trial : fitting) {
    text += "\n  --length " + std::to_string(trial.layout.maxLineLength) + ": " +
            Counted(trial.soundRecords, "record") + " of " + Grouped(trial.layout.RecordLength()) +
            " bytes" + (trial.layout.lineEnds ? ", CR LF after each" : "");
  }
  return text + "\n  name the file's with --length";
}

std::string PastTheEnd(std::int64_t from, std::int64_t held) {
  return "no record " + Grouped(from) + ": the file holds " + Counted(held, "record");
}

std::optional<RecordLayout> ChooseLayout(const ScanRequest& options, std::string_view start,
                                         RecordReader& reader, const Report& report, int& status,
                                         bool& readThrough) {
  const LayoutCandidates candidates = FindLayoutCandidates(start, options.length);
  if (candidates.layouts.empty()) {
    report.Say(candidates.problem);
    status = kStatusFaulty;
    return std::nullopt;
  }
  // A sole candidate is returned untried, since the listing checks each record before handing it
  // on.
  if (candidates.layouts.size() == 1) return candidates.layouts[0];
  // Peek gives fewer bytes than asked at the end of the file, so a short `start` is the whole file
  // and can be tried in memory.
  const bool whole = start.size() < LayoutProbeLength();
  if (!whole && !reader.Size()) {
    std::string lengths;
    for (const RecordLayout& layout : candidates.layouts) {
      lengths += (lengths.empty() ? "" : ", ") + std::to_string(layout.maxLineLength);
    }
    report.Say("more than one MaxLineLength fits the first record: " + lengths +
               "\n  a pipe cannot be read twice to tell them apart: name one with --length");
    status = kStatusUsage;
    return std::nullopt;
  }
  // Trying the layouts through the reader moves it on, so the caller must open the file again
  // before listing from it.
  readThrough = !whole;
  const LayoutVerdict verdict = JudgeTrials(whole ? TryLayouts(start, candidates.layouts)
                                                  : TryLayouts(reader, candidates.layouts));
  if (verdict.fitting.size() == 1) return verdict.fitting[0].layout;
  if (!verdict.fitting.empty()) {
    report.Say(LengthsFitting(verdict.fitting));
    status = kStatusUsage;
    return std::nullopt;
  }
  // No report here: the listing by this layout meets the fault and reports it with its record
  // number and offset.
  return verdict.furthestFault->layout;
}

}  // namespace lbcv::records
