// lbcv-records' commands as one table, as git keeps its commands: each row is
// a command's name, its options, its help text, the rule of its operands, its
// runner and its row of the signal table. The command line is parsed from the
// rows by getopt_long (command_line.h), and every command is started and
// ended the same way (records_cli.h); a command adds nothing of its own to
// that plumbing.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "console/ending.h"
#include "files/system_calls.h"
#include "make/make_run.h"
#include "posix/signal_policy.h"
#include "tape_commands/tape_options.h"

namespace lbcv::cli {

// The options of check, show and csv.
struct RecordFileOptions {
  std::string file;
  std::optional<std::int64_t> length;  // none: the length that fits every record
  std::int64_t from = 1;
  std::optional<std::int64_t> count;
};

// The options of tape-list and tape-get.
struct TapeReadOptions {
  std::string image;
  std::int64_t dataSet = 1;
  std::string output = "-";
  bool json = false;                       // tape-list's sheet as JSON
  std::optional<tape::CodePage> codePage;  // of EBCDIC data; none: 037
};

// Where every command's options are stored; each command reads its own part.
struct CommandOptions {
  RecordFileOptions records;  // check, show, csv
  make::MakeOptions make;
  bool lengthGiven = false;  // make's --length, which has no default
  tape::TapeOptions tape;
  TapeReadOptions tapeRead;  // tape-list, tape-get
};

// One option of a command: its long name (without "--"), its letter (0 for
// none), whether it takes a value, and the function that checks the value
// (empty for a flag) and stores it, throwing UsageError with what is wrong.
struct OptionRow {
  const char* name;
  char letter;
  bool takesValue;
  void (*store)(CommandOptions& options, const std::string& value);
};

// What a command reads and writes, and where its messages go.
struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
  SystemCalls& system;
  // The errno of the first write to `out` that failed, where a command
  // writes it in pieces of its own (0: none, or not known).
  int outError = 0;
};

struct CommandRow {
  std::string_view name;
  std::span<const OptionRow> options;
  // Its usage line after the program's name ("check [--length L] FILE").
  std::string_view usage;
  // Its part of --help after the usage lines: what it does, its options.
  std::string_view help;
  // Checks the operands (the words that are not options, in order) and
  // stores them as the inputs and the named output they are; then checks
  // what the options need of each other. Throws UsageError.
  void (*operands)(CommandOptions& options, std::span<const std::string> words);
  // Runs the command; a signal noted during the run ends it with that signal.
  Ending (*run)(const CommandOptions& options, CommandStreams& streams);
  const SignalPolicy* signals;  // null: the default actions stay
};

// The rows, in the order --help gives them.
std::span<const CommandRow> Commands();

// The row named `name`, or null.
const CommandRow* FindCommand(std::string_view name);

// The text of lbcv-records --help: the general part, then every command's.
std::string UsageText();

// The text of lbcv-records COMMAND --help.
std::string CommandUsageText(const CommandRow& command);

}  // namespace lbcv::cli
