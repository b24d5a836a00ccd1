// make's options and operands, checked before the input is opened; the run
// itself is make/'s.
#include "lbcv_records/make_command.h"

#include <string>

#include "convert/record_layout.h"
#include "lbcv_records/option_number.h"

namespace lbcv::cli {

namespace {

// "auto" and no --length at all both leave make.length empty; lengthGiven tells them apart for
// Operands. When the option is repeated the last one wins: "--length 80 --length auto" drops the
// 80.
void StoreLength(CommandOptions& options, const std::string& value) {
  options.lengthGiven = true;
  if (value == "auto") {
    options.make.length.reset();
    return;
  }
  // ParseOptionNumber refuses such words too, but its message would not offer auto.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
    throw UsageError("--length wants auto or a whole number from 0 to " +
                     std::to_string(record_layout::kLongestMaxLineLength) + ", not '" + value +
                     "'");
  }
  // Digits alone may still be too large: with the help's limit of 4089, "4090" is refused at its
  // last digit, since 409 exceeds 4089 / 10 = 408. The bound also keeps the cast to 32 bits from
  // losing anything.
  options.make.length = static_cast<std::int32_t>(
      ParseOptionNumber("--length", value, 0, record_layout::kLongestMaxLineLength));
}

// No row has a letter, so getopt_long answers 256 plus the row's index, 256 for length to 260 for
// verbose. A new name can make a prefix ambiguous: "--le" means length, but "--l" fits three rows,
// and "--ver" fits both verbose and the common --version.
constexpr OptionRow kMakeOptions[] = {
    {"length", 0, true, StoreLength},
    {"line-ends", 0, false, [](CommandOptions& o, const std::string&) { o.make.lineEnds = true; }},
    {"lf", 0, false, [](CommandOptions& o, const std::string&) { o.make.lineFeeds = true; }},
    {"quiet", 0, false, [](CommandOptions& o, const std::string&) { o.make.quiet = true; }},
    {"verbose", 0, false, [](CommandOptions& o, const std::string&) { o.make.verbose = true; }},
};

// [INPUT [OUTPUT]]: the input, then the named output.
void Operands(CommandOptions& options, std::span<const std::string> words) {
  // Runs after every option is stored, so --length may also follow the operands.
  if (words.size() > 2) throw UsageError("extra operand '" + words[2] + "'");
  // A record file made with a length nobody chose would look right and be wrong.
  if (!options.lengthGiven) {
    throw UsageError("make wants --length L or --length auto: there is no default");
  }
  // An empty name is no file, and no standard stream either.
  if (!words.empty() && words[0].empty()) throw UsageError("INPUT is an empty name");
  if (words.size() == 2 && words[1].empty()) throw UsageError("OUTPUT is an empty name");
  // An omitted operand leaves MakeOptions' own default in place; "-" is passed on as it stands.
  if (!words.empty()) options.make.input = words[0];
  if (words.size() == 2) options.make.output = words[1];
}

// Only the system calls and the error stream are handed on; streams.out and its outError are not
// used here.
Ending Run(const CommandOptions& options, CommandStreams& streams) {
  return make::RunMake(options.make, streams.system, streams.err);
}

}  // namespace

const CommandRow& MakeCommand() {
  // The values follow the order of CommandRow's fields. The help's "0 to 4089" is typed by hand,
  // while StoreLength's message takes its limit from the constant, so the two must be changed
  // together.
  static const CommandRow row{
      "make",
      kMakeOptions,
      "make --length L|auto [OPTION]... [INPUT [OUTPUT]]",
      "Convert the label print file INPUT into the label record file OUTPUT, byte\n"
      "for byte as lbcv does with the same line length; INPUT and OUTPUT are\n"
      "standard input and output when omitted or -; records are not written to a\n"
      "terminal; while standard error is a terminal, one line there shows the\n"
      "progress.\n"
      "  --length L  the records' MaxLineLength (0 to 4089); --length auto takes\n"
      "              the longest line, as lbcv's autoset (there is no default)\n"
      "  --line-ends CR LF after every record, as lbcv's debug mode writes\n"
      "  --lf        an LF alone ends an input line too, as in Unix text files\n"
      "              (CR LF and CR alone still end one each)\n"
      "  --quiet     no progress line\n"
      "  --verbose   a summary on standard error: labels, record size, tape block\n"
      "              sizes\n",
      Operands,
      Run,
      &kRecordsSignals};
  return row;
}

}  // namespace lbcv::cli
