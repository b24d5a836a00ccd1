// lbcv-records: parses the command line, then streams the record file once,
// front to back, checking every record before it is described or listed; or
// hands make to its run.
#include "lbcv_records/records_cli.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/pending_signal.h"
#include "convert/record_layout.h"
#include "lbcv_records/tape_arguments.h"
#include "make/make_run.h"
#include "make/make_signals.h"
#include "records/record_check.h"
#include "records/record_reader.h"
#include "records/record_scan.h"
#include "records/record_text.h"
#include "tape_commands/tape_reading.h"
#include "tape_commands/tape_run.h"

namespace lbcv::records {

namespace {

constexpr std::string_view kProgram = "lbcv-records";
// Output is handed on in pieces of this size.
constexpr std::size_t kOutputChunk = 1 << 16;

constexpr std::string_view kUsage =
    "Usage: lbcv-records check FILE [--length L]\n"
    "  or:  lbcv-records show FILE [--from N] [--count K] [--length L]\n"
    "  or:  lbcv-records csv FILE [--length L]\n"
    "  or:  lbcv-records make --length L|auto [--line-ends] [--verbose] [INPUT [OUTPUT]]\n"
    "  or:  lbcv-records tape [OPTIONS] -o IMAGE RECORDS...\n"
    "  or:  lbcv-records tape-list IMAGE\n"
    "  or:  lbcv-records tape-get [--data-set N] IMAGE [OUTPUT]\n"
    "Check and read a label record file, as lbcv writes it, before it goes to tape;\n"
    "or make one from a label print file, as lbcv makes it, in a pipeline.\n"
    "\n"
    "  check   check every record; print a one-line summary (records, record\n"
    "          length, MaxLineLength, line ends, tape block sizes for 1 to 13\n"
    "          records), or the first faulty record with its number, its byte\n"
    "          offset (from 0) and what is wrong\n"
    "  show    print records as readable text, one block per record\n"
    "  csv     print a header row and one CSV row per record (RFC 4180, CR LF)\n"
    "  make    convert the label print file INPUT into the label record file\n"
    "          OUTPUT, byte for byte as lbcv does with the same line length;\n"
    "          INPUT and OUTPUT are standard input and output when omitted or -\n"
    "  tape    write the record files RECORDS, one data set each, onto a tape\n"
    "          image IMAGE (AWSTAPE, or HET when its name ends in .het) or a\n"
    "          tape drive, labelled and in EBCDIC as a mainframe reads them\n"
    "  tape-list  list the volume and its data sets: name, record format and\n"
    "          length, block size, records, blocks, creation date, code\n"
    "  tape-get   write data set N (1 by default) of IMAGE back as a record file\n"
    "          to OUTPUT (standard output when omitted or -)\n"
    "\n"
    "  --length L  the records' MaxLineLength (0 to 4089); without it, L is found\n"
    "              from the group separators of the first record; make needs it,\n"
    "              and --length auto takes the longest line, as lbcv's autoset\n"
    "  --from N    begin with record N (counted from 1 in file order)\n"
    "  --count K   show at most K records\n"
    "  --line-ends (make) CR LF after every record, as lbcv's debug mode writes\n"
    "  --verbose   (make) a summary line on standard error: labels, record size,\n"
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
    "  --verbose                a line for each data set on standard error\n"
    "\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "Records followed by CR LF (lbcv's debug mode) are recognised by themselves.\n"
    "An empty file is a record file of 0 records.\n"
    "\n"
    "Exit status: 0 if the file is sound, 1 if it is faulty or cannot be read,\n"
    "2 if the command line is wrong. make: 0 converted, 1 the input cannot be\n"
    "converted, 2 a wrong command line, 3 an input or output error; tape as make,\n"
    "1 meaning a file that is not a label record file.\n"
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

bool IsFlag(Command command, std::string_view name) {
  return command == Command::kMake && (name == "--line-ends" || name == "--verbose");
}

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
    if (IsFlag(options.command, name)) {
      if (value) throw UsageError("option " + std::string(name) + " takes no value");
      (name == "--line-ends" ? options.make.lineEnds : options.make.verbose) = true;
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

std::string Plural(std::int64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string Summary(std::int64_t records, const RecordLayout& layout) {
  const std::int64_t length = layout.RecordLength();
  std::string text =
      Plural(records, "record") + " of " + std::to_string(length) + " bytes, MaxLineLength " +
      std::to_string(layout.maxLineLength) +
      (layout.lineEnds ? ", CR LF after each record (debug mode)" : ", no line ends") +
      "; tape block sizes for 1 to 13 records:";
  for (std::int64_t multiple = 1; multiple <= 13; ++multiple) {
    text += " " + std::to_string(multiple * length);
  }
  return text;
}

// The file of `options` through ScanRecords.
template <typename OnRecord>
int ForEachRecord(const Options& options, SystemCalls& system, std::optional<std::int64_t> limit,
                  RecordLayout& layout, bool& empty, std::ostream& report,
                  std::string_view reportPrefix, OnRecord onRecord) {
  const ScanRequest request{options.file, options.length, options.from, limit};
  return ScanRecords(request, system, layout, empty, report, reportPrefix, onRecord);
}

int RunCommand(const Options& options, SystemCalls& system, std::ostream& out, std::ostream& err) {
  RecordLayout layout;
  bool empty = false;
  Output output(out);
  int status = kStatusOk;
  const std::string errPrefix = std::string(kProgram) + ": ";
  switch (options.command) {
    case Command::kCheck: {
      std::int64_t records = 0;
      status = ForEachRecord(options, system, std::nullopt, layout, empty, out, "",
                             [&](std::string_view, std::int64_t, std::uint64_t) { ++records; });
      if (status != kStatusOk) break;
      out << options.file << ": "
          << (empty ? "0 records, an empty label record file" : Summary(records, layout)) << "\n";
      break;
    }
    case Command::kShow: {
      std::int64_t shown = 0;
      status = ForEachRecord(
          options, system, options.count, layout, empty, err, errPrefix,
          [&](std::string_view record, std::int64_t number, std::uint64_t offset) {
            if (shown++ > 0) output.Text() += '\n';
            AppendShowBlock(output.Text(), SplitRecord(record, layout), number, offset);
            output.MaybeFlush();
          });
      break;
    }
    case Command::kMake: {
      make::InstallMakeSignalHandlers();
      const make::MakeEnding ending = make::RunMake(options.make, system, err);
      if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
      return ending.exitStatus;
    }
    case Command::kCsv: {
      bool headerDone = false;
      status = ForEachRecord(options, system, std::nullopt, layout, empty, err, errPrefix,
                             [&](std::string_view record, std::int64_t number, std::uint64_t) {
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
  if (!args.empty() && args[0] == "tape") {
    tape::TapeOptions tapeOptions;
    try {
      tapeOptions = ParseTapeArguments(args.subspan(1));
    } catch (const UsageError& error) {
      err << kProgram << ": " << error.what() << "\n"
          << "Try '" << kProgram << " --help' for more information.\n";
      return kStatusUsage;
    }
    make::InstallMakeSignalHandlers();
    const make::MakeEnding ending = tape::RunTape(tapeOptions, system, err);
    if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
    return ending.exitStatus;
  }
  if (!args.empty() && (args[0] == "tape-list" || args[0] == "tape-get")) {
    try {
      if (args[0] == "tape-list") {
        if (args.size() != 2 || args[1].starts_with("-")) {
          throw UsageError("tape-list wants one IMAGE");
        }
        return tape::RunTapeList(std::string(args[1]), system, out, err);
      }
      const TapeGetArguments parsed = ParseTapeGetArguments(args.subspan(1));
      return tape::RunTapeGet(parsed.image, parsed.dataSet, parsed.output, system, err);
    } catch (const UsageError& error) {
      err << kProgram << ": " << error.what() << "\n"
          << "Try '" << kProgram << " --help' for more information.\n";
      return kStatusUsage;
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
