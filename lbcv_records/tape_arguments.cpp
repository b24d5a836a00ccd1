// tape's options: each value checked here, so that a wrong one costs no
// record file read. The block size against each file's record size is
// checked as the file is met.
#include "lbcv_records/tape_arguments.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lbcv_records/option_number.h"
#include "tape/aws_chunks.h"
#include "tape/data_set_name.h"

namespace lbcv::records {

namespace {

using tape::TapeOptions;

// An empty `problem` means that the value is fit. Otherwise its text ends the sentence that the
// option and the quoted value begin, so it has to read on from them.
void Check(std::string_view option, std::string_view value,
           const std::optional<std::string>& problem) {
  if (problem) throw UsageError(std::string(option) + " '" + std::string(value) + "' " + *problem);
}

}  // namespace

// One pass sorts the arguments into inputs and options, in whatever order they come. Rules that
// involve more than one of them wait until the loop is over. A repeated option replaces its
// earlier value, except --data-set, which adds to a list.
TapeOptions ParseTapeArguments(std::span<const std::string_view> args) {
  TapeOptions options;
  bool optionsEnded = false;
  // Set when --compress is given at all, even as none; only its presence is read, after the loop.
  std::optional<std::string> compress;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Only the first -- is dropped: a second one is taken as an input's name.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone - and an empty argument are inputs, not options. The size test comes first, so that
    // arg[0] is not read from an empty argument.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.inputs.emplace_back(arg);
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // The split is at the first equals sign: --owner=A=B gives the value A=B. Short options are
    // not split, so -o=x stays whole and is refused as unknown.
    if (const std::size_t equals = arg.find('=');
        arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name == "--verbose" || name == "--quiet") {
      // --quiet= is refused too: its value is empty, but it is there.
      if (value) throw UsageError("option " + std::string(name) + " takes no value");
      (name == "--verbose" ? options.verbose : options.quiet) = true;
      continue;
    }
    // Each name here needs its own branch below, save --chunk-size, which the last else takes. A
    // name added here alone would be read as a chunk size.
    static constexpr std::string_view kValued[] = {
        "-o",           "--output",   "--records-per-block",
        "--block-size", "--labels",   "--code",
        "--volume",     "--owner",    "--data-set",
        "--date",       "--compress", "--chunk-size"};
    // Looked up before a value is taken, so that an unknown option at the end is called unknown,
    // not short of a value.
    if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
      throw UsageError("unknown option '" + std::string(arg) + "' for tape");
    }
    // The next argument is the value whatever it looks like: -o --quiet names the output --quiet.
    // After --output= nothing more is taken, as the empty value counts as given.
    if (!value) {
      if (i + 1 == args.size()) throw UsageError("option " + std::string(name) + " wants a value");
      value = args[++i];
    }
    const std::string text(*value);
    if (name == "-o" || name == "--output") {
      if (text.empty()) throw UsageError("--output wants a file name");
      options.output = text;
    } else if (name == "--records-per-block") {
      options.recordsPerBlock =
          ParseOptionNumber(name, text, 1, static_cast<std::int64_t>(tape::kLargestBlock));
    } else if (name == "--block-size") {
      options.blockSize =
          ParseOptionNumber(name, text, 1, static_cast<std::int64_t>(tape::kLargestBlock));
    } else if (name == "--labels") {
      if (text == "ibm") {
        options.labels = tape::LabelChoice::kIbm;
      } else if (text == "ansi") {
        options.labels = tape::LabelChoice::kAnsi;
      } else if (text == "none") {
        options.labels = tape::LabelChoice::kNone;
      } else {
        throw UsageError("--labels wants ibm, ansi or none, not '" + text + "'");
      }
    } else if (name == "--code") {
      if (text == "ebcdic") {
        options.code = tape::DataCode::kEbcdic;
      } else if (text == "ascii") {
        options.code = tape::DataCode::kAscii;
      } else {
        throw UsageError("--code wants ebcdic or ascii, not '" + text + "'");
      }
    } else if (name == "--volume") {
      Check(name, text, tape::VolumeSerialProblem(text));
      options.volume = text;
    } else if (name == "--owner") {
      Check(name, text, tape::OwnerProblem(text));
      options.owner = text;
    } else if (name == "--data-set") {
      Check(name, text, tape::DataSetNameProblem(text));
      // Kept in command line order; the count is compared with the inputs' only once all are
      // known.
      options.dataSets.push_back(text);
    } else if (name == "--date") {
      options.date = tape::ParseIsoDate(text);
      if (!options.date) {
        throw UsageError("--date wants a day from 1900-01-01 to 2899-12-31 as YYYY-MM-DD, not '" +
                         text + "'");
      }
    } else if (name == "--compress") {
      compress = text;
      if (text == "zlib") {
        options.compress = tape::Compression::kZlib;
      } else if (text == "bzip2") {
        options.compress = tape::Compression::kBzip2;
      } else if (text == "none") {
        options.compress = tape::Compression::kNone;
      } else {
        throw UsageError("--compress wants zlib, bzip2 or none, not '" + text + "'");
      }
    } else {
      options.chunkSize = static_cast<std::size_t>(
          ParseOptionNumber(name, text, static_cast<std::int64_t>(tape::kSmallestChunk),
                            static_cast<std::int64_t>(tape::kLargestChunk)));
    }
  }
  if (options.output.empty()) throw UsageError("tape wants -o IMAGE");
  if (options.inputs.empty()) throw UsageError("tape wants at least one record file");
  if (options.recordsPerBlock && options.blockSize) {
    throw UsageError("--records-per-block and --block-size: give one of them");
  }
  // Waits for the end because -o may follow --compress. --compress none is refused as well for a
  // name that is not a HET image's.
  if (compress && !tape::IsHetName(options.output)) {
    throw UsageError("--compress is for HET images, whose names end in .het");
  }
  // Two names for three inputs are refused; no names at all pass.
  if (!options.dataSets.empty() && options.dataSets.size() != options.inputs.size()) {
    throw UsageError("--data-set given " + std::to_string(options.dataSets.size()) + " times for " +
                     std::to_string(options.inputs.size()) +
                     " record files: give it once for each, or not at all");
  }
  return options;
}

// Options and operands may be mixed: --data-set=3 IMAGE OUT and IMAGE --data-set 3 OUT parse
// alike. What is not given keeps the default of TapeGetArguments.
TapeGetArguments ParseTapeGetArguments(std::span<const std::string_view> args) {
  TapeGetArguments parsed;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "--data-set" || arg.starts_with("--data-set="))) {
      std::string_view value;
      if (arg == "--data-set") {
        if (i + 1 == args.size()) throw UsageError("option --data-set wants a value");
        value = args[++i];
      } else {
        value = arg.substr(std::string_view("--data-set=").size());
      }
      // A later --data-set replaces an earlier one.
      parsed.dataSet = ParseOptionNumber("--data-set", value, 1, 9999);
    } else if (!optionsEnded && arg.size() >= 2 && arg[0] == '-') {
      // A lone - is too short to match here, so it can stand as an operand.
      throw UsageError("unknown option '" + std::string(arg) + "' for tape-get");
    } else {
      // Tested before the operand is added, so the message names the third one.
      if (operands.size() == 2) throw UsageError("extra operand '" + std::string(arg) + "'");
      operands.emplace_back(arg);
    }
  }
  if (operands.empty()) throw UsageError("tape-get wants IMAGE");
  parsed.image = operands[0];
  if (operands.size() == 2) parsed.output = operands[1];
  return parsed;
}

}  // namespace lbcv::records
