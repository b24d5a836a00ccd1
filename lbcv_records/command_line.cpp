// The command's rows become getopt_long's tables: a long option takes the
// value 256 plus its row's index, an option with a letter the letter, so
// that each answer leads back to its row. getopt_long prints nothing
// (opterr 0); its answers are turned into this program's messages here.
#include "lbcv_records/command_line.h"

#include <getopt.h>

#include <string>
#include <vector>

namespace lbcv::cli {

namespace {

// getopt_long's answer for the long options that every command has.
constexpr int kHelp = 1;
constexpr int kVersion = 2;
constexpr int kFirstLong = 256;

// The table's commands as a message names them: "check, show, ... or tape-get".
std::string CommandNames() {
  const std::span<const CommandRow> rows = Commands();
  std::string names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) names += i + 1 == rows.size() ? " or " : ", ";
    names += rows[i].name;
  }
  return names;
}

// The option a getopt_long answer stands for, as the operator wrote it:
// "--name" when the word was a long option, else "-x".
std::string Spelled(const CommandRow& command, int answer, std::string_view word) {
  for (std::size_t i = 0; i < command.options.size(); ++i) {
    const OptionRow& row = command.options[i];
    if (answer != static_cast<int>(kFirstLong + i) && answer != row.letter) continue;
    if (row.letter != 0 && !word.starts_with("--")) return std::string("-") + row.letter;
    return std::string("--") + row.name;
  }
  return std::string(word);
}

// The long options that `word` ("--pre" or "--pre=value") is a prefix of.
std::vector<std::string> Matches(const std::vector<option>& longOptions, std::string_view word) {
  std::string_view prefix = word.substr(2);
  prefix = prefix.substr(0, prefix.find('='));
  std::vector<std::string> found;
  for (const option& entry : longOptions) {
    if (entry.name != nullptr && std::string_view(entry.name).starts_with(prefix)) {
      found.push_back(std::string("--") + entry.name);
    }
  }
  return found;
}

}  // namespace

void ParseCommandLine(std::span<const std::string_view> args, ParsedCommand& parsed) {
  if (args.empty()) throw UsageError("missing command: " + CommandNames());
  if (args[0] == "--help") {
    parsed.help = true;
    return;
  }
  if (args[0] == "--version") {
    parsed.version = true;
    return;
  }
  const CommandRow* command = FindCommand(args[0]);
  if (command == nullptr) {
    throw UsageError("unknown command '" + std::string(args[0]) + "': use " + CommandNames());
  }
  parsed.command = command;

  std::vector<option> longOptions;
  std::string letters = ":";  // a missing value answers ':', not '?'
  for (std::size_t i = 0; i < command->options.size(); ++i) {
    const OptionRow& row = command->options[i];
    const int hasArgument = row.takesValue ? required_argument : no_argument;
    longOptions.push_back({row.name, hasArgument, nullptr,
                           row.letter != 0 ? row.letter : static_cast<int>(kFirstLong + i)});
    if (row.letter != 0) letters += std::string(1, row.letter) + (row.takesValue ? ":" : "");
  }
  longOptions.push_back({"help", no_argument, nullptr, kHelp});
  longOptions.push_back({"version", no_argument, nullptr, kVersion});
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long permutes the words it is given: a copy of them, led by the
  // command's name in the place of the program's.
  std::vector<std::string> words(args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  const std::string name(command->name);

  optind = 0;  // glibc starts afresh, as for a new command line
  opterr = 0;
  for (;;) {
    const int answer = getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), nullptr);
    if (answer == -1) break;
    const std::string_view word = argv[static_cast<std::size_t>(optind - 1)];
    if (answer == kHelp) {
      parsed.help = true;
      return;
    }
    if (answer == kVersion) {
      parsed.version = true;
      return;
    }
    if (answer == ':') {
      throw UsageError("option " + Spelled(*command, optopt, word) + " wants a value");
    }
    if (answer == '?') {
      if (optopt == 0) {
        const std::vector<std::string> found = Matches(longOptions, word);
        if (found.size() > 1) {
          std::string text = "option '" + std::string(word.substr(0, word.find('='))) +
                             "' is ambiguous: it may be";
          for (const std::string& match : found) text += " " + match;
          throw UsageError(text);
        }
        throw UsageError("unknown option '" + std::string(word) + "' for " + name);
      }
      if (optopt >= kFirstLong || word.starts_with("--")) {
        throw UsageError("option " + Spelled(*command, optopt, word) + " takes no value");
      }
      throw UsageError("unknown option '-" + std::string(1, static_cast<char>(optopt)) + "' for " +
                       name);
    }
    for (std::size_t i = 0; i < command->options.size(); ++i) {
      const OptionRow& row = command->options[i];
      if (answer == static_cast<int>(kFirstLong + i) || (row.letter != 0 && answer == row.letter)) {
        row.store(parsed.options, optarg != nullptr ? std::string(optarg) : std::string());
        break;
      }
    }
  }
  // getopt_long permuted argv, not `words`: the operands are read from argv.
  std::vector<std::string> inOrder;
  for (int i = optind; i < argc; ++i) inOrder.emplace_back(argv[static_cast<std::size_t>(i)]);
  command->operands(parsed.options, inOrder);
}

}  // namespace lbcv::cli
