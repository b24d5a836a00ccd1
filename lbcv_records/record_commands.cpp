// check, show and csv stream the record file front to back, checking every
// record before it is described or listed (once; show and csv read a file
// twice only where its first record allows more than one length).
#include "lbcv_records/record_commands.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "command_io/exit_status.h"
#include "console/grouped_number.h"
#include "convert/record_layout.h"
#include "lbcv_records/option_number.h"
#include "posix/pending_signal.h"
#include "records/layout_trial.h"
#include "records/record_check.h"
#include "records/record_reader.h"
#include "records/record_scan.h"
#include "records/record_text.h"
#include "records/text_encoding.h"
#include "records/wrapped_text.h"

namespace lbcv::cli {

namespace {

using command_io::kStatusFaulty;
using command_io::kStatusOk;
using command_io::kStatusUsage;

using command_io::kProgram;
// Output is handed on in pieces of this size.
constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

void StoreLength(CommandOptions& options, const std::string& value) {
  options.records.length =
      ParseOptionNumber("--length", value, 0, record_layout::kLongestMaxLineLength);
}

void StoreFrom(CommandOptions& options, const std::string& value) {
  options.records.from = ParseOptionNumber("--from", value, 1, kMost);
}

void StoreCount(CommandOptions& options, const std::string& value) {
  options.records.count = ParseOptionNumber("--count", value, 0, kMost);
}

constexpr OptionRow kLengthOnly[] = {{"length", 0, true, StoreLength}};
constexpr OptionRow kShowOptions[] = {
    {"from", 0, true, StoreFrom}, {"count", 0, true, StoreCount}, {"length", 0, true, StoreLength}};

// One FILE, the input.
void OneFile(CommandOptions& options, std::span<const std::string> words) {
  if (words.empty()) throw UsageError("missing FILE");
  if (words.size() > 1) throw UsageError("more than one FILE: '" + words[1] + "'");
  options.records.file = words[0];
}

// Collects output and hands it on in large pieces; the first write that
// fails leaves its errno for the command's ending to tell.
class Output {
 public:
  explicit Output(CommandStreams& streams) : streams_(streams) {}
  std::string& Text() { return text_; }
  void MaybeFlush() {
    if (text_.size() >= kOutputChunk) Flush();
  }
  void Flush() {
    errno = 0;
    streams_.out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    streams_.out.flush();
    if (!streams_.out && streams_.outError == 0) streams_.outError = errno;
    text_.clear();
  }

 private:
  CommandStreams& streams_;
  std::string text_;
};

// A text right-aligned in `width` columns.
std::string RightAligned(std::string text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The summary of a sound file, in lines that fit a terminal of 80 columns.
std::string Summary(std::int64_t records, const records::RecordLayout& layout) {
  const std::int64_t length = layout.RecordLength();
  std::string text = Counted(records, "record") + " of " + Grouped(length) +
                     " bytes, MaxLineLength " + Grouped(layout.maxLineLength) + "\n" +
                     (layout.lineEnds ? "line ends: CR LF after each record (debug mode)\n"
                                      : "line ends: none\n") +
                     "tape block sizes for 1 to 13 records:\n";
  constexpr std::int64_t kMultiples = 13;
  constexpr std::int64_t kPerRow = 4;
  for (std::int64_t multiple = 1; multiple <= kMultiples; ++multiple) {
    text += RightAligned(std::to_string(multiple) + "x", 5) + " = " +
            RightAligned(Grouped(multiple * length), 7);
    text += multiple % kPerRow == 0 || multiple == kMultiples ? "\n" : "    ";
  }
  return text;
}

// A file that cannot be read ends every one of the three commands the same way.
template <typename Body>
Ending Reading(const RecordFileOptions& options, CommandStreams& streams, Body body) {
  try {
    return {body(), 0};
  } catch (const records::ReadError& error) {
    // A read that a signal cut short ends by the signal, without a word.
    if (const int signalNumber = PendingSignal(); signalNumber != 0) return {0, signalNumber};
    streams.err << kProgram << ": " << options.file << ": " << error.what() << "\n";
    return {kStatusFaulty, 0};
  }
}

// check: every layout the first record allows is tried on every record, in
// one reading of the file.
int Check(const RecordFileOptions& options, SystemCalls& system, std::ostream& out) {
  const records::Report report{out, "", options.file};
  records::RecordReader reader(options.file, system);
  const std::string_view start = reader.Peek(records::LayoutProbeLength());
  if (start.empty()) {
    report.Say("0 records, an empty label record file");
    return kStatusOk;
  }
  // "record 5 at byte 1,472: what is wrong": what is wrong on lines of its
  // own, which fit the terminal.
  const auto sayFault = [&](std::string_view text) {
    const std::size_t colon = text.find(": ");
    out << options.file << ": " << text.substr(0, colon + 1) << "\n"
        << records::WrapText(text.substr(colon + 2), "  ") << "\n";
  };
  const records::LayoutCandidates candidates = records::FindLayoutCandidates(start, options.length);
  if (candidates.layouts.empty()) {
    sayFault(candidates.problem);
    return kStatusFaulty;
  }
  const records::LayoutVerdict verdict =
      records::JudgeTrials(records::TryLayouts(reader, candidates.layouts));
  if (verdict.fitting.size() == 1) {
    out << options.file << ": "
        << Summary(verdict.fitting[0].soundRecords, verdict.fitting[0].layout);
    return kStatusOk;
  }
  if (!verdict.fitting.empty()) {
    report.Say(records::LengthsFitting(verdict.fitting));
    return kStatusUsage;
  }
  sayFault(records::FaultText(*verdict.furthestFault->fault));
  return kStatusFaulty;
}

records::ScanRequest Request(const RecordFileOptions& options) {
  return {options.file, options.length, options.from};
}

const std::string kErrPrefix = std::string(kProgram) + ": ";

Ending RunCheck(const CommandOptions& options, CommandStreams& streams) {
  return Reading(options.records, streams,
                 [&] { return Check(options.records, streams.system, streams.out); });
}

Ending RunShow(const CommandOptions& options, CommandStreams& streams) {
  return Reading(options.records, streams, [&] {
    Output output(streams);
    std::int64_t shown = 0;
    const records::TextEncoding encoding = records::EncodingOfEnvironment();
    const int status = records::ListRecords(
        Request(options.records), streams.system, options.records.count, streams.err, kErrPrefix,
        [&](std::string_view record, const records::RecordLayout& layout, std::int64_t number,
            std::uint64_t offset) {
          if (shown++ > 0) output.Text() += '\n';
          records::AppendShowBlock(output.Text(), records::SplitRecord(record, layout), number,
                                   offset, encoding);
          output.MaybeFlush();
        });
    output.Flush();
    return status;
  });
}

Ending RunCsv(const CommandOptions& options, CommandStreams& streams) {
  return Reading(options.records, streams, [&] {
    Output output(streams);
    bool headerDone = false;
    const int status = records::ListRecords(
        Request(options.records), streams.system, std::nullopt, streams.err, kErrPrefix,
        [&](std::string_view record, const records::RecordLayout& layout, std::int64_t number,
            std::uint64_t) {
          if (!headerDone) output.Text() += records::CsvHeader();
          headerDone = true;
          records::AppendCsvRow(output.Text(), records::SplitRecord(record, layout), number);
          output.MaybeFlush();
        });
    // A sound file without records is the empty one: its CSV is the header alone.
    if (!headerDone && status == kStatusOk) output.Text() += records::CsvHeader();
    output.Flush();
    return status;
  });
}

constexpr std::string_view kLengthHelp =
    "  --length L  the records' MaxLineLength (0 to 4089); without it, L is the\n"
    "              length that fits every record\n";

}  // namespace

const CommandRow& CheckCommand() {
  static const std::string help =
      "Check every record of the label record file FILE; print a summary (records,\n"
      "record length, MaxLineLength, line ends, tape block sizes for 1 to 13\n"
      "records), or the first faulty record with its number, its byte offset (from\n"
      "0) and what is wrong.\n" +
      std::string(kLengthHelp);
  static const CommandRow row{"check", kLengthOnly, "check FILE [--length L]", help,
                              OneFile, RunCheck,    &kRecordsSignals};
  return row;
}

const CommandRow& ShowCommand() {
  static const std::string help =
      "Print the records of FILE as readable text, one block per record: the label\n"
      "text as ISO 8859-1 in the locale's encoding (UTF-8, ISO 8859-1, else ASCII),\n"
      "every control character as \\xhh.\n"
      "  --from N    begin with record N (counted from 1 in file order)\n"
      "  --count K   show at most K records\n" +
      std::string(kLengthHelp);
  static const CommandRow row{
      "show",  kShowOptions,    "show FILE [--from N] [--count K] [--length L]", help, OneFile,
      RunShow, &kRecordsSignals};
  return row;
}

const CommandRow& CsvCommand() {
  static const std::string help =
      "Print a header row and one CSV row per record of FILE (RFC 4180, CR LF).\n" +
      std::string(kLengthHelp);
  static const CommandRow row{"csv",   kLengthOnly, "csv FILE [--length L]", help,
                              OneFile, RunCsv,      &kRecordsSignals};
  return row;
}

}  // namespace lbcv::cli
