// lbcv-records: parses the command line, then streams the record file front
// to back, checking every record before it is described or listed (once; show
// and csv read a file twice only where its first record allows more than one
// length); or hands make to its run.
#include "lbcv_records/records_cli.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/grouped_number.h"
#include "convert/record_layout.h"
#include "make/make_run.h"
#include "posix/pending_signal.h"
#include "posix/signal_policy.h"
#include "records/layout_trial.h"
#include "records/record_check.h"
#include "records/record_reader.h"
#include "records/record_text.h"
#include "records/text_encoding.h"
#include "records/wrapped_text.h"

namespace lbcv::records {

namespace {

constexpr std::string_view kProgram = "lbcv-records";
// Output is handed on in pieces of this size.
constexpr std::size_t kOutputChunk = 1 << 16;

constexpr std::string_view kUsage =
    "Usage: lbcv-records check FILE [--length L]\n"
    "  or:  lbcv-records show FILE [--from N] [--count K] [--length L]\n"
    "  or:  lbcv-records csv FILE [--length L]\n"
    "  or:  lbcv-records make --length L|auto [OPTION]... [INPUT [OUTPUT]]\n"
    "Check and read a label record file, as lbcv writes it, before it goes to tape;\n"
    "or make one from a label print file, as lbcv makes it, in a pipeline.\n"
    "\n"
    "  check   check every record; print a summary (records, record length,\n"
    "          MaxLineLength, line ends, tape block sizes for 1 to 13 records),\n"
    "          or the first faulty record with its number, its byte offset\n"
    "          (from 0) and what is wrong\n"
    "  show    print records as readable text, one block per record: the label\n"
    "          text as ISO 8859-1 in the locale's encoding (UTF-8, ISO 8859-1,\n"
    "          else ASCII), every control character as \\xhh\n"
    "  csv     print a header row and one CSV row per record (RFC 4180, CR LF)\n"
    "  make    convert the label print file INPUT into the label record file\n"
    "          OUTPUT, byte for byte as lbcv does with the same line length;\n"
    "          INPUT and OUTPUT are standard input and output when omitted or -;\n"
    "          records are not written to a terminal; while standard error is a\n"
    "          terminal, one line there shows the progress\n"
    "\n"
    "  --length L  the records' MaxLineLength (0 to 4089); without it, L is the\n"
    "              length that fits every record; make needs it, and --length\n"
    "              auto takes the longest line, as lbcv's autoset\n"
    "  --from N    begin with record N (counted from 1 in file order)\n"
    "  --count K   show at most K records\n"
    "  --line-ends (make) CR LF after every record, as lbcv's debug mode writes\n"
    "  --lf        (make) an LF alone ends an input line too, as in Unix text\n"
    "              files (CR LF and CR alone still end one each)\n"
    "  --quiet     (make) no progress line\n"
    "  --verbose   (make) a summary on standard error: labels, record size,\n"
    "              tape block sizes\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "Records followed by CR LF (lbcv's debug mode) are recognised by themselves.\n"
    "An empty file is a record file of 0 records.\n"
    "\n"
    "Exit status: 0 if the file is sound, 1 if it is faulty or cannot be read\n"
    "(also for show --from past the last record), 2 if the command line is wrong\n"
    "or more than one MaxLineLength fits every record (give --length). make:\n"
    "0 converted, 1 the input cannot be converted, 2 a wrong command line, an\n"
    "output that is the input or a terminal, 3 an input or output error.\n"
    "\n"
    "Full documentation: man lbcv-records\n";

enum class Command { kCheck, kShow, kCsv, kMake };

struct Options {
  Command command = Command::kCheck;
  std::string file;
  std::optional<std::int64_t> length;
  std::int64_t from = 1;
  std::optional<std::int64_t> count;
  make::MakeOptions make;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A whole number written in decimal digits only, within [low, high].
std::int64_t ParseNumber(std::string_view option, std::string_view text, std::int64_t low,
                         std::int64_t high) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    throw UsageError(std::string(option) + " wants a whole number from " + range + ", not '" +
                     std::string(text) + "'");
  }
  std::int64_t value = 0;
  for (const char digit : text) {
    if (value > (high - (digit - '0')) / 10) {
      throw UsageError(std::string(option) + " must be " + range + ", not " + std::string(text));
    }
    value = value * 10 + (digit - '0');
  }
  if (value < low) {
    throw UsageError(std::string(option) + " must be " + range + ", not " + std::string(text));
  }
  return value;
}

// The options that take a value, and those that are flags, of each command.
bool TakesValue(Command command, std::string_view name) {
  if (name == "--length") return true;
  return command == Command::kShow && (name == "--from" || name == "--count");
}

// The flag's place in the options of make, or null when it is none of its flags.
bool* MakeFlag(Command command, std::string_view name, make::MakeOptions& options) {
  if (command != Command::kMake) return nullptr;
  if (name == "--line-ends") return &options.lineEnds;
  if (name == "--lf") return &options.lineFeeds;
  if (name == "--quiet") return &options.quiet;
  if (name == "--verbose") return &options.verbose;
  return nullptr;
}

Options ParseArguments(std::span<const std::string_view> args) {
  if (args.empty()) throw UsageError("missing command: check, show, csv or make");
  Options options;
  const std::string_view command = args[0];
  if (command == "check") {
    options.command = Command::kCheck;
  } else if (command == "show") {
    options.command = Command::kShow;
  } else if (command == "csv") {
    options.command = Command::kCsv;
  } else if (command == "make") {
    options.command = Command::kMake;
  } else {
    throw UsageError("unknown command '" + std::string(command) +
                     "': use check, show, csv or make");
  }
  const bool make = options.command == Command::kMake;
  std::vector<std::string> files;
  bool lengthGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (!make && !files.empty()) {
        throw UsageError("more than one FILE: '" + std::string(arg) + "'");
      }
      if (make && files.size() == 2) throw UsageError("extra operand '" + std::string(arg) + "'");
      files.emplace_back(arg);
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (bool* flag = MakeFlag(options.command, name, options.make)) {
      if (value) throw UsageError("option " + std::string(name) + " takes no value");
      *flag = true;
      continue;
    }
    if (!TakesValue(options.command, name)) {
      throw UsageError("unknown option '" + std::string(arg) + "' for " + std::string(command));
    }
    if (!value) {
      if (i + 1 == args.size()) throw UsageError("option " + std::string(name) + " wants a value");
      value = args[++i];
    }
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    if (name == "--length") {
      lengthGiven = true;
      if (make && *value == "auto") {
        options.length.reset();
      } else if (make && (value->empty() ||
                          value->find_first_not_of("0123456789") != std::string_view::npos)) {
        throw UsageError("--length wants auto or a whole number from 0 to " +
                         std::to_string(record_layout::kLongestMaxLineLength) + ", not '" +
                         std::string(*value) + "'");
      } else {
        options.length = ParseNumber(name, *value, 0, record_layout::kLongestMaxLineLength);
      }
    } else if (name == "--from") {
      options.from = ParseNumber(name, *value, 1, kMost);
    } else {
      options.count = ParseNumber(name, *value, 0, kMost);
    }
  }
  if (make) {
    // A record file made with a length nobody chose would look right and be wrong.
    if (!lengthGiven) {
      throw UsageError("make wants --length L or --length auto: there is no default");
    }
    if (options.length) options.make.length = static_cast<std::int32_t>(*options.length);
    // An empty name is no file, and no standard stream either.
    if (!files.empty() && files[0].empty()) throw UsageError("INPUT is an empty name");
    if (files.size() == 2 && files[1].empty()) throw UsageError("OUTPUT is an empty name");
    if (!files.empty()) options.make.input = files[0];
    if (files.size() == 2) options.make.output = files[1];
    return options;
  }
  if (files.empty()) throw UsageError("missing FILE");
  options.file = files[0];
  return options;
}

// Collects output and hands it on in large pieces.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) {}
  std::string& Text() { return text_; }
  void MaybeFlush() {
    if (text_.size() >= kOutputChunk) Flush();
  }
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// A text right-aligned in `width` columns.
std::string RightAligned(std::string text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The summary of a sound file, in lines that fit a terminal of 80 columns.
std::string Summary(std::int64_t records, const RecordLayout& layout) {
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

// Where a command tells what is wrong with the file: check on standard
// output, as its answer; show and csv on standard error, behind the program's
// name. `text` may go on in lines of its own.
struct Report {
  std::ostream& stream;
  std::string_view prefix;
  const std::string& file;

  void Say(std::string_view text) const { stream << prefix << file << ": " << text << "\n"; }
};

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

// The text of the message when `from` lies past the last of `held` records.
std::string PastTheEnd(std::int64_t from, std::int64_t held) {
  return "no record " + Grouped(from) + ": the file holds " + Counted(held, "record");
}

// check: every layout the first record allows is tried on every record, in
// one reading of the file.
int Check(const Options& options, SystemCalls& system, std::ostream& out) {
  const Report report{out, "", options.file};
  RecordReader reader(options.file, system);
  const std::string_view start = reader.Peek(LayoutProbeLength());
  if (start.empty()) {
    report.Say("0 records, an empty label record file");
    return kStatusOk;
  }
  // "record 5 at byte 1,472: what is wrong": what is wrong on lines of its
  // own, which fit the terminal.
  const auto sayFault = [&](std::string_view text) {
    const std::size_t colon = text.find(": ");
    out << options.file << ": " << text.substr(0, colon + 1) << "\n"
        << WrapText(text.substr(colon + 2), "  ") << "\n";
  };
  const LayoutCandidates candidates = FindLayoutCandidates(start, options.length);
  if (candidates.layouts.empty()) {
    sayFault(candidates.problem);
    return kStatusFaulty;
  }
  const LayoutVerdict verdict = JudgeTrials(TryLayouts(reader, candidates.layouts));
  if (verdict.fitting.size() == 1) {
    out << options.file << ": "
        << Summary(verdict.fitting[0].soundRecords, verdict.fitting[0].layout);
    return kStatusOk;
  }
  if (!verdict.fitting.empty()) {
    report.Say(LengthsFitting(verdict.fitting));
    return kStatusUsage;
  }
  sayFault(FaultText(*verdict.furthestFault->fault));
  return kStatusFaulty;
}

// The layout that show and csv read the file by, from its first bytes
// `start`: the one given or the only one the first record allows; else the
// one that fits every record, found in `start` where it holds the whole
// file, or else by a reading of the whole file (`readThrough` is then set).
// Where none fits, the likeliest, so that the listing stops at its fault.
// None, with `status` set, once the report says why.
std::optional<RecordLayout> ChooseLayout(const Options& options, std::string_view start,
                                         RecordReader& reader, const Report& report, int& status,
                                         bool& readThrough) {
  const LayoutCandidates candidates = FindLayoutCandidates(start, options.length);
  if (candidates.layouts.empty()) {
    report.Say(candidates.problem);
    status = kStatusFaulty;
    return std::nullopt;
  }
  if (candidates.layouts.size() == 1) return candidates.layouts[0];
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
  readThrough = !whole;
  const LayoutVerdict verdict = JudgeTrials(whole ? TryLayouts(start, candidates.layouts)
                                                  : TryLayouts(reader, candidates.layouts));
  if (verdict.fitting.size() == 1) return verdict.fitting[0].layout;
  if (!verdict.fitting.empty()) {
    report.Say(LengthsFitting(verdict.fitting));
    status = kStatusUsage;
    return std::nullopt;
  }
  return verdict.furthestFault->layout;
}

// Streams the file by `layout`: `onRecord(record, number, offset)` for every
// sound record from `options.from` on, at most `limit` of them; records past
// the limit are not looked at. Returns the exit status; a fault, or a
// `--from` past the last record, goes to the report.
template <typename OnRecord>
int ForEachRecord(const Options& options, RecordReader& reader, const RecordLayout& layout,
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

// show and csv: the layout chosen, then the records streamed by it.
template <typename OnRecord>
int ListRecords(const Options& options, SystemCalls& system, std::optional<std::int64_t> limit,
                std::ostream& err, OnRecord onRecord) {
  const Report report{err, "lbcv-records: ", options.file};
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

int RunCommand(const Options& options, SystemCalls& system, std::ostream& out, std::ostream& err) {
  Output output(out);
  int status = kStatusOk;
  switch (options.command) {
    case Command::kCheck:
      return Check(options, system, out);
    case Command::kShow: {
      std::int64_t shown = 0;
      const TextEncoding encoding = EncodingOfEnvironment();
      status = ListRecords(options, system, options.count, err,
                           [&](std::string_view record, const RecordLayout& layout,
                               std::int64_t number, std::uint64_t offset) {
                             if (shown++ > 0) output.Text() += '\n';
                             AppendShowBlock(output.Text(), SplitRecord(record, layout), number,
                                             offset, encoding);
                             output.MaybeFlush();
                           });
      break;
    }
    case Command::kMake: {
      InstallSignalHandlers(kRecordsSignals);
      const Ending ending = make::RunMake(options.make, system, err);
      if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
      return ending.exitStatus;
    }
    case Command::kCsv: {
      bool headerDone = false;
      status = ListRecords(options, system, std::nullopt, err,
                           [&](std::string_view record, const RecordLayout& layout,
                               std::int64_t number, std::uint64_t) {
                             if (!headerDone) output.Text() += CsvHeader();
                             headerDone = true;
                             AppendCsvRow(output.Text(), SplitRecord(record, layout), number);
                             output.MaybeFlush();
                           });
      // A sound file without records is the empty one: its CSV is the header alone.
      if (!headerDone && status == kStatusOk) output.Text() += CsvHeader();
      break;
    }
  }
  output.Flush();
  return status;
}

}  // namespace

std::string_view RecordsUsageText() {
  return kUsage;
}

int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               SystemCalls& system) {
  for (const std::string_view arg : args) {
    if (arg == "--") break;
    if (arg == "--help") {
      out << kUsage;
      return out.flush() ? kStatusOk : kStatusFaulty;
    }
    if (arg == "--version") {
      out << kProgram << " " << LBCV_VERSION << "\n";
      return out.flush() ? kStatusOk : kStatusFaulty;
    }
  }
  Options options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& error) {
    err << kProgram << ": " << error.what() << "\n"
        << "Try '" << kProgram << " --help' for more information.\n";
    return kStatusUsage;
  }
  int status = kStatusFaulty;
  try {
    status = RunCommand(options, system, out, err);
  } catch (const ReadError& error) {
    err << kProgram << ": " << options.file << ": " << error.what() << "\n";
    return kStatusFaulty;
  }
  if (!out.flush()) {
    err << kProgram << ": write error on standard output\n";
    return kStatusFaulty;
  }
  return status;
}

}  // namespace lbcv::records
