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
#include "lbcv_records/option_number.h"
#include "lbcv_records/tape_arguments.h"
#include "make/make_run.h"
#include "posix/pending_signal.h"
#include "posix/signal_policy.h"
#include "records/layout_trial.h"
#include "records/record_check.h"
#include "records/record_reader.h"
#include "records/record_scan.h"
#include "records/record_text.h"
#include "records/text_encoding.h"
#include "records/wrapped_text.h"
#include "tape_commands/tape_reading.h"
#include "tape_commands/tape_run.h"

namespace lbcv::records {

namespace {

// Turns a command line into one run and one exit status. RunRecords answers --help and --version
// first and sends tape, tape-list and tape-get to parsers of their own; what remains goes through
// ParseArguments into an Options, by which RunCommand picks the work. check writes its findings
// straight to the output stream, while show and csv gather text in an Output that a callback fills
// record by record. A UsageError from parsing becomes kStatusUsage with a hint, and a ReadError
// from RunCommand becomes kStatusFaulty.
constexpr std::string_view kProgram = "lbcv-records";
// Output is handed on in pieces of this size.
constexpr std::size_t kOutputChunk = 1 << 16;

// The limits and exit statuses are spelled out by hand here, while the code takes them from
// constants such as record_layout::kLongestMaxLineLength and kMultiples, so a change to a constant
// does not reach this text.
constexpr std::string_view kUsage =
    "Usage: lbcv-records check FILE [--length L]\n"
    "  or:  lbcv-records show FILE [--from N] [--count K] [--length L]\n"
    "  or:  lbcv-records csv FILE [--length L]\n"
    "  or:  lbcv-records make --length L|auto [OPTION]... [INPUT [OUTPUT]]\n"
    "  or:  lbcv-records tape [OPTIONS] -o IMAGE RECORDS...\n"
    "  or:  lbcv-records tape-list IMAGE\n"
    "  or:  lbcv-records tape-get [--data-set N] IMAGE [OUTPUT]\n"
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
    "  tape    write the record files RECORDS, one data set each, onto a tape\n"
    "          image IMAGE (AWSTAPE, or HET when its name ends in .het) or a\n"
    "          tape drive, labelled and in EBCDIC as a mainframe reads them;\n"
    "          while standard error is a terminal, one line there shows the\n"
    "          progress\n"
    "  tape-list  list the volume and its data sets: name, record format and\n"
    "          length, block size, records, blocks, creation date, code\n"
    "  tape-get   write data set N (1 by default) of IMAGE back as a record file\n"
    "          to OUTPUT (standard output when omitted or -)\n"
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
    "\n"
    "tape's options:\n"
    "  -o, --output IMAGE       the image or tape device (required)\n"
    "  --records-per-block K    K records a block (default 1)\n"
    "  --block-size B           B bytes a block, a multiple of the record size;\n"
    "                           a block holds at most 65,535 bytes\n"
    "  --labels ibm|ansi|none   IBM standard labels in EBCDIC (default), ANSI\n"
    "                           labels in ASCII, or none\n"
    "  --code ebcdic|ascii      the data's code; ebcdic is code page 037 (default\n"
    "                           with ibm labels, ascii otherwise)\n"
    "  --volume SERIAL          the volume serial, 1 to 6 of A-Z, 0-9 (LABELS)\n"
    "  --owner NAME             VOL1's owner, up to 10 label characters\n"
    "  --data-set NAME          once per record file, in order: its data set name\n"
    "                           (default: the file's name, upper-cased)\n"
    "  --date YYYY-MM-DD        the creation date (SOURCE_DATE_EPOCH, else today)\n"
    "  --compress zlib|bzip2|none  HET's compression (default zlib)\n"
    "  --chunk-size N           4,096 to 65,535 bytes an image chunk (65,535)\n"
    "  --quiet                  no progress line\n"
    "  --verbose                a line for each data set on standard error\n"
    "\n"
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
    "output that is the input or a terminal, 3 an input or output error. tape as\n"
    "make, 1 meaning a file that is not a label record file.\n"
    "\n"
    "Full documentation: man lbcv-records\n";

// Only the commands that ParseArguments handles; RunRecords branches off the tape commands before
// an Options exists.
enum class Command { kCheck, kShow, kCsv, kMake };

struct Options {
  Command command = Command::kCheck;
  // The operand of check, show and csv; it stays empty for make, whose names go to make.input and
  // make.output.
  std::string file;
  // Empty both when no --length was given and when make got "auto"; ParseArguments tells the two
  // apart with lengthGiven.
  std::optional<std::int64_t> length;
  std::int64_t from = 1;
  // Empty means that no limit was given, which differs from an explicit --count 0.
  std::optional<std::int64_t> count;
  // Its flags are set during parsing, through the pointer from MakeFlag; its length and file names
  // are filled in after the loop.
  make::MakeOptions make;
};

// The options that take a value, and those that are flags, of each command.
bool TakesValue(Command command, std::string_view name) {
  if (name == "--length") return true;
  // Anything else ends in ParseArguments as an unknown option, so --from with csv is refused
  // rather than ignored.
  return command == Command::kShow && (name == "--from" || name == "--count");
}

// The flag's place in the options of make, or null when it is none of its flags.
bool* MakeFlag(Command command, std::string_view name, make::MakeOptions& options) {
  // For the other commands even a known flag gives null, so "check --quiet" falls through to the
  // unknown-option error.
  if (command != Command::kMake) return nullptr;
  if (name == "--line-ends") return &options.lineEnds;
  if (name == "--lf") return &options.lineFeeds;
  if (name == "--quiet") return &options.quiet;
  if (name == "--verbose") return &options.verbose;
  return nullptr;
}

// One pass from left to right sorts each argument into operand, flag or option with a value;
// checks that need the whole line follow the loop. The first problem throws UsageError, and a
// repeated option overrides its earlier value. For example, "show f --from 3 --count=2" gives file
// "f", from 3 and count 2.
Options ParseArguments(std::span<const std::string_view> args) {
  if (args.empty())
    throw UsageError("missing command: check, show, csv, make, tape, tape-list or tape-get");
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
                     "': use check, show, csv, make, tape, tape-list or tape-get");
  }
  const bool make = options.command == Command::kMake;
  std::vector<std::string> files;
  // Needed beside options.length, which is empty after "--length auto" just as it is when the
  // option is missing.
  bool lengthGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Only the first "--" is swallowed: after it "-x", and a second "--", are operands.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" and an empty argument are shorter than two characters and so count as operands;
    // make's empty names are refused after the loop.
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
    // Splits at the first '=' only, so a value may itself contain one. "--length=" yields a value
    // that is present but empty, which is then refused instead of the next argument being taken.
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (bool* flag = MakeFlag(options.command, name, options.make)) {
      // "--quiet=1" is refused here, since the flag was looked up by the part before the '='.
      if (value) throw UsageError("option " + std::string(name) + " takes no value");
      *flag = true;
      continue;
    }
    if (!TakesValue(options.command, name)) {
      throw UsageError("unknown option '" + std::string(arg) + "' for " + std::string(command));
    }
    if (!value) {
      if (i + 1 == args.size()) throw UsageError("option " + std::string(name) + " wants a value");
      // The next argument is taken whatever it looks like, and stepping i keeps the loop from
      // reading it again. In "--from --count 2" the value of --from is "--count", which fails as a
      // number.
      value = args[++i];
    }
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    if (name == "--length") {
      lengthGiven = true;
      if (make && *value == "auto") {
        // Clears an earlier number, so that "--length 80 --length auto" ends as auto.
        options.length.reset();
      } else if (make && (value->empty() ||
                          value->find_first_not_of("0123456789") != std::string_view::npos)) {
        // Tested ahead of ParseOptionNumber only so that the message can mention auto; a number of
        // digits that is out of range still gets that function's own message.
        throw UsageError("--length wants auto or a whole number from 0 to " +
                         std::to_string(record_layout::kLongestMaxLineLength) + ", not '" +
                         std::string(*value) + "'");
      } else {
        options.length = ParseOptionNumber(name, *value, 0, record_layout::kLongestMaxLineLength);
      }
    } else if (name == "--from") {
      options.from = ParseOptionNumber(name, *value, 1, kMost);
    } else {
      // This branch means --count, because TakesValue let only three names through. A new option
      // with a value needs a branch of its own above, or it would be stored as the count.
      options.count = ParseOptionNumber(name, *value, 0, kMost);
    }
  }
  if (make) {
    // A record file made with a length nobody chose would look right and be wrong.
    if (!lengthGiven) {
      throw UsageError("make wants --length L or --length auto: there is no default");
    }
    // With auto nothing is assigned, and the length keeps the value MakeOptions starts with. The
    // cast comes after ParseOptionNumber has limited the number to the longest MaxLineLength.
    if (options.length) options.make.length = static_cast<std::int32_t>(*options.length);
    // An empty name is no file, and no standard stream either.
    if (!files.empty() && files[0].empty()) throw UsageError("INPUT is an empty name");
    if (files.size() == 2 && files[1].empty()) throw UsageError("OUTPUT is an empty name");
    // An omitted operand leaves the default of MakeOptions in place; OUTPUT can be given only
    // after INPUT.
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
  // Callers append to this buffer directly and then call MaybeFlush, so a record's text is cut by
  // no check of the size.
  std::string& Text() { return text_; }
  void MaybeFlush() {
    // The size is looked at after a record is appended, so a piece may exceed 65,536 bytes by part
    // of the last record's text.
    if (text_.size() >= kOutputChunk) Flush();
  }
  // No destructor calls this, so the user of an Output must flush it at the end or lose the last
  // piece. A failed write shows only in the stream's state, which RunRecords tests.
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
  // The comparison comes first because the sizes are unsigned: for a text wider than the column
  // the subtraction would wrap to a huge count. Such a text is returned whole; "1x" in 5 columns
  // gets three spaces.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The summary of a sound file, in lines that fit a terminal of 80 columns.
std::string Summary(std::int64_t records, const RecordLayout& layout) {
  // The length of one whole record as the layout gives it, not MaxLineLength; each block size
  // below is a multiple of it.
  const std::int64_t length = layout.RecordLength();
  std::string text = Counted(records, "record") + " of " + Grouped(length) +
                     " bytes, MaxLineLength " + Grouped(layout.maxLineLength) + "\n" +
                     (layout.lineEnds ? "line ends: CR LF after each record (debug mode)\n"
                                      : "line ends: none\n") +
                     "tape block sizes for 1 to 13 records:\n";
  constexpr std::int64_t kMultiples = 13;
  constexpr std::int64_t kPerRow = 4;
  for (std::int64_t multiple = 1; multiple <= kMultiples; ++multiple) {
    // An entry takes 5 + 3 + 7 = 15 columns while its number fits, so four entries with three gaps
    // of 4 make a row of 72.
    text += RightAligned(std::to_string(multiple) + "x", 5) + " = " +
            RightAligned(Grouped(multiple * length), 7);
    // Thirteen entries fill three rows of four and leave one over; the second condition ends that
    // short row.
    text += multiple % kPerRow == 0 || multiple == kMultiples ? "\n" : "    ";
  }
  return text;
}

// check: every layout the first record allows is tried on every record, in
// one reading of the file.
int Check(const Options& options, SystemCalls& system, std::ostream& out) {
  const Report report{out, "", options.file};
  RecordReader reader(options.file, system);
  const std::string_view start = reader.Peek(LayoutProbeLength());
  // Returned before any layout is looked for, so an empty file is sound whatever --length says.
  if (start.empty()) {
    report.Say("0 records, an empty label record file");
    return kStatusOk;
  }
  // "record 5 at byte 1,472: what is wrong": what is wrong on lines of its
  // own, which fit the terminal.
  const auto sayFault = [&](std::string_view text) {
    // The text must contain ": ". The first one splits it: the part before keeps its colon and
    // follows the file name, and the rest, without the space, is wrapped and indented below.
    const std::size_t colon = text.find(": ");
    out << options.file << ": " << text.substr(0, colon + 1) << "\n"
        << WrapText(text.substr(colon + 2), "  ") << "\n";
  };
  // No candidate means that the start of the file already rules out every layout, so the problem
  // is reported without trying the records.
  const LayoutCandidates candidates = FindLayoutCandidates(start, options.length);
  if (candidates.layouts.empty()) {
    sayFault(candidates.problem);
    return kStatusFaulty;
  }
  const LayoutVerdict verdict = JudgeTrials(TryLayouts(reader, candidates.layouts));
  // Exactly one fitting layout is the only outcome with a summary, since the record count and
  // length printed are that layout's own.
  if (verdict.fitting.size() == 1) {
    out << options.file << ": "
        << Summary(verdict.fitting[0].soundRecords, verdict.fitting[0].layout);
    return kStatusOk;
  }
  // Several layouts fit, so the file is not called faulty; the status is the one for usage,
  // because the caller can settle it with --length.
  if (!verdict.fitting.empty()) {
    report.Say(LengthsFitting(verdict.fitting));
    return kStatusUsage;
  }
  // Reached only when candidates were tried and none fitted. Both dereferences rely on JudgeTrials
  // naming a fault in that case.
  sayFault(FaultText(*verdict.furthestFault->fault));
  return kStatusFaulty;
}

ScanRequest Request(const Options& options) {
  // The values are matched by position, so their order must follow the members of ScanRequest. The
  // count is not among them: show hands it to ListRecords separately. For csv, from is still 1, as
  // only show accepts --from.
  return {options.file, options.length, options.from};
}

// check and make return from inside the switch and leave the Output unused; show and csv break out
// of it to reach the final flush.
int RunCommand(const Options& options, SystemCalls& system, std::ostream& out, std::ostream& err) {
  constexpr std::string_view errPrefix = "lbcv-records: ";
  Output output(out);
  int status = kStatusOk;
  switch (options.command) {
    case Command::kCheck:
      return Check(options, system, out);
    case Command::kShow: {
      std::int64_t shown = 0;
      const TextEncoding encoding = EncodingOfEnvironment();
      // The callback runs once for each record listed, and the status that comes back becomes the
      // exit status unless the closing flush in RunRecords fails.
      status = ListRecords(Request(options), system, options.count, err, errPrefix,
                           [&](std::string_view record, const RecordLayout& layout,
                               std::int64_t number, std::uint64_t offset) {
                             // The blank line goes before every block but the first, so it
                             // separates blocks and none trails at the end.
                             if (shown++ > 0) output.Text() += '\n';
                             AppendShowBlock(output.Text(), SplitRecord(record, layout), number,
                                             offset, encoding);
                             output.MaybeFlush();
                           });
      break;
    }
    case Command::kMake: {
      // Set up before the run begins, so that a signal arriving during it finds the handlers in
      // place; check, show and csv run without them.
      InstallSignalHandlers(kRecordsSignals);
      const Ending ending = make::RunMake(options.make, system, err);
      // A run ended by a signal is passed to EndBySignal; the exit status below is for a run that
      // no signal ended.
      if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
      return ending.exitStatus;
    }
    case Command::kCsv: {
      bool headerDone = false;
      status = ListRecords(Request(options), system, std::nullopt, err, errPrefix,
                           [&](std::string_view record, const RecordLayout& layout,
                               std::int64_t number, std::uint64_t) {
                             // Held back until the first record arrives, so that a file refused
                             // before any record is listed produces no header.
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
  // Hands on the last piece, shorter than a full chunk, whatever the status is, so records listed
  // before a fault still reach the output.
  output.Flush();
  return status;
}

}  // namespace

// The same text that --help prints; the view refers to a constant and stays valid for the whole
// run.
std::string_view RecordsUsageText() {
  return kUsage;
}

// The order of the steps matters: help and version come before any parsing, and the tape commands
// before ParseArguments, which would refuse them as unknown.
int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               SystemCalls& system) {
  // The whole line is searched first, so --help wins over errors elsewhere and even where a value
  // is expected, as in "show f --from --help". The search stops at "--", which leaves a file of
  // that name reachable as an operand.
  for (const std::string_view arg : args) {
    if (arg == "--") break;
    if (arg == "--help") {
      out << kUsage;
      // Flushed here so that help which could not be written does not end with a status of
      // success.
      return out.flush() ? kStatusOk : kStatusFaulty;
    }
    if (arg == "--version") {
      out << kProgram << " " << LBCV_VERSION << "\n";
      return out.flush() ? kStatusOk : kStatusFaulty;
    }
  }
  if (!args.empty() && args[0] == "tape") {
    tape::TapeOptions tapeOptions;
    try {
      // Only the parsing is inside the try: the run below starts after the options are complete,
      // and a UsageError from it would not be reported here.
      tapeOptions = ParseTapeArguments(args.subspan(1));
    } catch (const UsageError& error) {
      err << kProgram << ": " << error.what() << "\n"
          << "Try '" << kProgram << " --help' for more information.\n";
      return kStatusUsage;
    }
    InstallSignalHandlers(kRecordsSignals);
    const Ending ending = tape::RunTape(tapeOptions, system, err);
    if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
    return ending.exitStatus;
  }
  if (!args.empty() && (args[0] == "tape-list" || args[0] == "tape-get")) {
    try {
      if (args[0] == "tape-list") {
        // The size counts the command itself. Testing it first also keeps args[1] from being read
        // when there is none; a lone "-" is refused like an option.
        if (args.size() != 2 || args[1].starts_with("-")) {
          throw UsageError("tape-list wants one IMAGE");
        }
        return tape::RunTapeList(std::string(args[1]), system, out, err);
      }
      const TapeGetArguments parsed = ParseTapeGetArguments(args.subspan(1));
      // Unlike tape, the runs of tape-list and tape-get lie inside the try, so a UsageError they
      // throw gets the same message as one from parsing.
      return tape::RunTapeGet(parsed.image, parsed.dataSet, parsed.output, system, err);
    } catch (const UsageError& error) {
      err << kProgram << ": " << error.what() << "\n"
          << "Try '" << kProgram << " --help' for more information.\n";
      return kStatusUsage;
    }
  }
  Options options;
  try {
    // An empty command line and an unknown command arrive here too, and ParseArguments turns both
    // into a UsageError.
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
  // A stream that failed in an earlier write stays failed, so this one test covers all the output.
  // It overrides the status of the command, since a listing cut short must not end as a success.
  if (!out.flush()) {
    err << kProgram << ": write error on standard output\n";
    return kStatusFaulty;
  }
  return status;
}

}  // namespace lbcv::records
