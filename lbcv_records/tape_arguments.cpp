// tape's, tape-list's and tape-get's options: each value checked as it is
// stored, so that a wrong one costs no record file read. The block size
// against each file's record size is checked as the file is met.
#include "lbcv_records/tape_arguments.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "console/grouped_number.h"
#include "lbcv_records/option_number.h"
#include "records/text_encoding.h"
#include "tape/aws_chunks.h"
#include "tape/data_set_name.h"
#include "tape_commands/tape_reading.h"
#include "tape_commands/tape_run.h"

namespace lbcv::cli {

namespace {

using tape::TapeOptions;

// Turns the answer of a tape check into a usage error; an empty `problem` means the value is good
// and nothing happens. The problem text has to read on after the quoted value, since the message
// is put together as: option, value in quotes, problem.
void Check(std::string_view option, std::string_view value,
           const std::optional<std::string>& problem) {
  if (problem) throw UsageError(std::string(option) + " '" + std::string(value) + "' " + *problem);
}

// One range serves both block options. The largest block in bytes also bounds the records in it,
// as a record takes at least one byte. The lower bound of 1 keeps out a block of nothing.
std::int64_t BlockNumber(std::string_view option, const std::string& value) {
  return ParseOptionNumber(option, value, 1, static_cast<std::int64_t>(tape::kLargestBlock));
}

// An empty name is refused here because TapeOperands reads an empty `output` as -o not given, and
// would then complain of a missing option that was in fact typed.
void StoreOutput(CommandOptions& options, const std::string& value) {
  if (value.empty()) throw UsageError("--output wants a file name");
  options.tape.output = value;
}

// Only stores the count. Whether --block-size was given as well cannot be judged yet, since
// options come in any order; TapeOperands looks at the pair.
void StoreRecordsPerBlock(CommandOptions& options, const std::string& value) {
  options.tape.recordsPerBlock = BlockNumber("--records-per-block", value);
}

void StoreBlockSize(CommandOptions& options, const std::string& value) {
  options.tape.blockSize = BlockNumber("--block-size", value);
}

// The value of a word option: one of `choices`, each a word and what it stands for.
template <typename Value>
Value Choice(std::string_view option, const std::string& value,
             std::initializer_list<std::pair<std::string_view, Value>> choices) {
  // Collects the words passed over, for the error message alone; a match returns before the list
  // is used.
  std::string words;
  std::size_t i = 0;
  for (const auto& [word, meaning] : choices) {
    // The comparison is exact, so case counts: "IBM" is not "ibm".
    if (word == value) return meaning;
    // The last word is joined with "or", the ones before it with commas. With three choices, i = 1
    // gives ", " and i = 2 gives " or " (2 + 1 == 3), making "ibm, ansi or none"; with two, i = 1
    // is already the last: "ebcdic or ascii".
    if (i > 0) words += i + 1 == choices.size() ? " or " : ", ";
    words += word;
    ++i;
  }
  // Reached only when no word matched, so `words` names the whole list by now.
  throw UsageError(std::string(option) + " wants " + words + ", not '" + value + "'");
}

// The value type is spelled out in the call because it cannot be deduced from the nested braces of
// the list.
void StoreLabels(CommandOptions& options, const std::string& value) {
  options.tape.labels = Choice<tape::LabelChoice>("--labels", value,
                                                  {{"ibm", tape::LabelChoice::kIbm},
                                                   {"ansi", tape::LabelChoice::kAnsi},
                                                   {"none", tape::LabelChoice::kNone}});
}

void StoreCode(CommandOptions& options, const std::string& value) {
  options.tape.code = Choice<tape::DataCode>(
      "--code", value, {{"ebcdic", tape::DataCode::kEbcdic}, {"ascii", tape::DataCode::kAscii}});
}

// The flag is kept beside the serial because the text alone cannot tell a typed serial from the
// default: --volume LABELS stores the default's own text, yet counts as given.
void StoreVolume(CommandOptions& options, const std::string& value) {
  Check("--volume", value, tape::VolumeSerialProblem(value));
  options.tape.volume = value;
  options.tape.volumeGiven = true;
}

// The check throws before the assignment, so a refused owner never reaches the options.
void StoreOwner(CommandOptions& options, const std::string& value) {
  Check("--owner", value, tape::OwnerProblem(value));
  options.tape.owner = value;
}

// Appends where the other options overwrite: the first --data-set belongs to the first record
// file, the second to the second. The order must be kept, and TapeOperands compares the counts
// once the files are known.
void StoreDataSetName(CommandOptions& options, const std::string& value) {
  Check("--data-set", value, tape::DataSetNameProblem(value));
  options.tape.dataSets.push_back(value);
}

// Shared by tape, tape-list and tape-get. A page that cannot be loaded becomes a UsageError, the
// one type the dispatcher catches around parsing, so it ends with the usage status and the pointer
// to the command's help.
tape::CodePage CodePageOption(const std::string& value) {
  try {
    return tape::LoadCodePage(value);
  } catch (const tape::CodePageError& error) {
    throw UsageError(std::string("--code-page: ") + error.what());
  }
}

void StoreCodePage(CommandOptions& options, const std::string& value) {
  options.tape.codePage = CodePageOption(value);
}

// A label date: a day its readers hold, from 1900 to 2155.
tape::CalendarDate LabelDateOption(std::string_view option, const std::string& value) {
  // One message answers both a malformed date and a day out of range. Its years are written out as
  // text, so they have to be changed together with what ParseIsoDate accepts.
  const std::optional<tape::CalendarDate> date = tape::ParseIsoDate(value);
  if (!date) {
    throw UsageError(std::string(option) +
                     " wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '" + value +
                     "'");
  }
  return *date;
}

void StoreDate(CommandOptions& options, const std::string& value) {
  options.tape.date = LabelDateOption("--date", value);
}

// The word is tried before the date parser, which would refuse it. The help gives its date as
// 1999-12-31, day 365 of year 99, hence the label's " 99365".
void StoreExpires(CommandOptions& options, const std::string& value) {
  options.tape.expires =
      value == "never" ? tape::kNeverExpires : LabelDateOption("--expires", value);
}

// "none" is a stored choice, not the absence of one: TapeOperands asks for a .het name with it
// too.
void StoreCompress(CommandOptions& options, const std::string& value) {
  options.tape.compress = Choice<tape::Compression>("--compress", value,
                                                    {{"zlib", tape::Compression::kZlib},
                                                     {"bzip2", tape::Compression::kBzip2},
                                                     {"none", tape::Compression::kNone}});
}

// The bounds are checked as signed numbers before the cast, so a negative value cannot turn into a
// huge size.
void StoreChunkSize(CommandOptions& options, const std::string& value) {
  options.tape.chunkSize = static_cast<std::size_t>(
      ParseOptionNumber("--chunk-size", value, static_cast<std::int64_t>(tape::kSmallestChunk),
                        static_cast<std::int64_t>(tape::kLargestChunk)));
}

// Unlike --output, the sheet may be left out: TapeOperands does not ask for it.
void StoreSheet(CommandOptions& options, const std::string& value) {
  if (value.empty()) throw UsageError("--sheet wants a file name");
  options.tape.sheet = value;
}

// Each row holds the long name, the short letter (0 for none), whether a value follows, and the
// function that stores it. The two flags ignore their string argument; their lambdas capture
// nothing, which lets them stand in a constant table. For an option given twice the later value
// replaces the earlier, except that --data-set adds a name.
constexpr OptionRow kTapeOptions[] = {
    {"output", 'o', true, StoreOutput},
    {"records-per-block", 0, true, StoreRecordsPerBlock},
    {"block-size", 0, true, StoreBlockSize},
    {"labels", 0, true, StoreLabels},
    {"code", 0, true, StoreCode},
    {"code-page", 0, true, StoreCodePage},
    {"volume", 0, true, StoreVolume},
    {"owner", 0, true, StoreOwner},
    {"data-set", 0, true, StoreDataSetName},
    {"date", 0, true, StoreDate},
    {"expires", 0, true, StoreExpires},
    {"compress", 0, true, StoreCompress},
    {"chunk-size", 0, true, StoreChunkSize},
    {"sheet", 0, true, StoreSheet},
    {"quiet", 0, false, [](CommandOptions& o, const std::string&) { o.tape.quiet = true; }},
    {"verbose", 0, false, [](CommandOptions& o, const std::string&) { o.tape.verbose = true; }},
};

// RECORDS...: the inputs; the named output is -o's.
void TapeOperands(CommandOptions& options, std::span<const std::string> words) {
  TapeOptions& tape = options.tape;
  // The checks below weigh options against each other and against the operands, so this must run
  // after every option is stored.
  tape.inputs.assign(words.begin(), words.end());
  if (tape.output.empty()) throw UsageError("tape wants -o IMAGE");
  if (tape.inputs.empty()) throw UsageError("tape wants at least one record file");
  // The size is cast because the limit is compared as a signed number. The same constant bounds
  // tape-get's --data-set, so any data set written can be asked for; the 9,999 in the message is
  // plain text and must follow it.
  if (static_cast<std::int64_t>(tape.inputs.size()) > tape::kMostDataSets) {
    throw UsageError("tape takes at most 9,999 record files, not " +
                     Grouped(static_cast<std::int64_t>(tape.inputs.size())) +
                     ": the labels number the data sets of a volume from 1 to 9,999");
  }
  // Both options fix the same length: with records of 80 bytes, 10 records a block already means
  // 800 bytes.
  if (tape.recordsPerBlock && tape.blockSize) {
    throw UsageError("--records-per-block and --block-size: give one of them");
  }
  // --code ebcdic passes together with --code-page, as the page only says which EBCDIC is meant.
  if (tape.codePage && tape.code == tape::DataCode::kAscii) {
    throw UsageError("--code ascii and --code-page: a code page is for EBCDIC data");
  }
  // The image format follows from the output's name, so that name decides whether compression can
  // be asked for.
  if (tape.compress && !tape::IsHetName(tape.output)) {
    throw UsageError("--compress is for HET images, whose names end in .het");
  }
  // Names pair with files by position, so two names for three files are refused rather than
  // matched in part. No names at all is fine: they then come from the file names.
  if (!tape.dataSets.empty() && tape.dataSets.size() != tape.inputs.size()) {
    throw UsageError("--data-set given " + std::to_string(tape.dataSets.size()) + " times for " +
                     std::to_string(tape.inputs.size()) +
                     " record files: give it once for each, or not at all");
  }
}

// Fits tape's run to the signature that the command row wants. The tape:: qualifier matters, since
// the bare name would mean this function.
Ending RunTape(const CommandOptions& options, CommandStreams& streams) {
  return tape::RunTape(options.tape, streams.system, streams.err);
}

// IMAGE: the input.
void TapeListOperands(CommandOptions& options, std::span<const std::string> words) {
  // Refuses no operand and several alike, so words[0] exists below.
  if (words.size() != 1) throw UsageError("tape-list wants one IMAGE");
  options.tapeRead.image = words[0];
}

// Fills `tapeRead`, the options of the two reading commands, where StoreCodePage fills tape's own.
void StoreReadCodePage(CommandOptions& options, const std::string& value) {
  options.tapeRead.codePage = CodePageOption(value);
}

constexpr OptionRow kTapeListOptions[] = {
    {"json", 0, false, [](CommandOptions& o, const std::string&) { o.tapeRead.json = true; }},
    {"code-page", 0, true, StoreReadCodePage},
};

Ending RunTapeList(const CommandOptions& options, CommandStreams& streams) {
  tape::TapeListFormat format;
  format.json = options.tapeRead.json;
  // Without --code-page the format keeps the page it was constructed with.
  if (options.tapeRead.codePage) format.page = *options.tapeRead.codePage;
  format.encoding = records::EncodingOfEnvironment();
  return tape::RunTapeList(options.tapeRead.image, streams.system, streams.out, streams.err,
                           format);
}

constexpr OptionRow kTapeGetOptions[] = {
    {"data-set", 0, true,
     [](CommandOptions& o, const std::string& value) {
       // Here --data-set is a sequence number counted from 1, while tape's option of the same name
       // takes a data set name.
       o.tapeRead.dataSet = ParseOptionNumber("--data-set", value, 1, tape::kMostDataSets);
     }},
    {"code-page", 0, true, StoreReadCodePage},
};

// IMAGE [OUTPUT]: the input, then the named output.
void TapeGetOperands(CommandOptions& options, std::span<const std::string> words) {
  if (words.empty()) throw UsageError("tape-get wants IMAGE");
  // words[2] is the first operand too many, so "IMAGE OUT MORE" is told about MORE.
  if (words.size() > 2) throw UsageError("extra operand '" + words[2] + "'");
  options.tapeRead.image = words[0];
  // With one operand the output is left as it was, which the help describes as standard output.
  if (words.size() == 2) options.tapeRead.output = words[1];
}

// `streams.out` is not handed on, because the records do not go through that stream. The default
// page is named here, where tape-list leaves it to its format.
Ending RunTapeGet(const CommandOptions& options, CommandStreams& streams) {
  const TapeReadOptions& read = options.tapeRead;
  return tape::RunTapeGet(read.image, read.dataSet, read.output, streams.system, streams.err,
                          read.codePage ? *read.codePage : tape::CodePage037());
}

}  // namespace

// The row is built at the first call and lives until the program ends, so the returned reference
// stays good. The limits in the help are plain text while the checks use constants: a change to
// kSmallestChunk, say, needs the 4,096 here changed too.
const CommandRow& TapeCommand() {
  static const CommandRow row{
      "tape",
      kTapeOptions,
      "tape [OPTIONS] -o IMAGE RECORDS...",
      "Write the record files RECORDS, one data set each, onto a tape image IMAGE\n"
      "(AWSTAPE, or HET when its name ends in .het) or a tape drive, labelled and\n"
      "in EBCDIC as a mainframe reads them; while standard error is a terminal, one\n"
      "line there shows the progress.\n"
      "  -o, --output IMAGE       the image or tape device (required)\n"
      "  --records-per-block K    K records a block (default: the most records that\n"
      "                           fit 32,760 bytes, as z/OS blocks for tape)\n"
      "  --block-size B           B bytes a block, a multiple of the record size;\n"
      "                           a block holds at most 65,535 bytes; over 32,760\n"
      "                           the reader needs the large-block interface, and\n"
      "                           ANSI labels refuse it\n"
      "  --labels ibm|ansi|none   IBM standard labels in EBCDIC (default), ANSI\n"
      "                           labels in ASCII, or none\n"
      "  --code ebcdic|ascii      the data's code; ebcdic is code page 037 (default\n"
      "                           with ibm labels, ascii otherwise)\n"
      "  --code-page PAGE         EBCDIC data in PAGE, as iconv has it: IBM273,\n"
      "                           IBM-273 or 273 (1047, 500, 273, 277, ...); labels\n"
      "                           stay in 037\n"
      "  --volume SERIAL          the volume serial, 1 to 6 of A-Z, 0-9 (LABELS)\n"
      "  --owner NAME             VOL1's owner, up to 10 label characters\n"
      "  --data-set NAME          once per record file, in order: its data set name\n"
      "                           (default: the file's name without its extension,\n"
      "                           upper-cased, each part cut to 8 characters:\n"
      "                           prospects.dat is PROSPECT)\n"
      "  --date YYYY-MM-DD        the creation date, 1900-01-01 to 2155-12-31\n"
      "                           (default: SOURCE_DATE_EPOCH, else today)\n"
      "  --expires YYYY-MM-DD|never  the expiration date, in the same years\n"
      "                           (default: none, 000000); never: 1999-12-31,\n"
      "                           \" 99365\", which tape management keeps for ever\n"
      "  --compress zlib|bzip2|none  HET's compression (default zlib)\n"
      "  --chunk-size N           4,096 to 65,535 bytes an image chunk (65,535)\n"
      "  --sheet FILE             write the transmittal sheet of the volume to FILE,\n"
      "                           as tape-list prints it, names in full\n"
      "  --quiet                  no progress line\n"
      "  --verbose                a line for each data set on standard error\n",
      TapeOperands,
      RunTape,
      &kRecordsSignals};
  return row;
}

// The row ties parsing to running: TapeListOperands has set the image before RunTapeList reads it.
// The signal table is passed by address, and the dispatcher installs it just before the run unless
// the host keeps its own handlers.
const CommandRow& TapeListCommand() {
  static const CommandRow row{
      "tape-list",
      kTapeListOptions,
      "tape-list [--json] [--code-page PAGE] IMAGE",
      "Print the transmittal sheet of IMAGE, as tape --sheet writes it: the volume\n"
      "(serial, owner, labels, code page, image format), each data set (name as\n"
      "HDR1 holds it, RECFM, LRECL, BLKSIZE, records, blocks, dates, SHA-256 of the\n"
      "record file tape-get gives back) and the record layout.\n"
      "  --json            the same fields as one JSON object (lbcv-records(1)\n"
      "                    names them)\n"
      "  --code-page PAGE  the code page of EBCDIC data, which no label records:\n"
      "                    the SHA-256 is of the data read in it (IBM-037)\n",
      TapeListOperands,
      RunTapeList,
      &kRecordsSignals};
  return row;
}

// The 1 and IBM-037 in brackets are the defaults; the page is set in RunTapeGet, so the two must
// agree.
const CommandRow& TapeGetCommand() {
  static const CommandRow row{
      "tape-get",
      kTapeGetOptions,
      "tape-get [--data-set N] [--code-page PAGE] IMAGE [OUTPUT]",
      "Write data set N of IMAGE back as a record file to OUTPUT (standard output\n"
      "when omitted or -).\n"
      "  --data-set N      the data set's sequence number, from 1 (1)\n"
      "  --code-page PAGE  the code page of EBCDIC data, as tape's (IBM-037)\n",
      TapeGetOperands,
      RunTapeGet,
      &kRecordsSignals};
  return row;
}

}  // namespace lbcv::cli
