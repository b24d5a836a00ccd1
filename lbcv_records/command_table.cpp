// The table of lbcv-records' commands, and the help texts made from its rows.
#include "lbcv_records/command_table.h"

#include <array>

#include "lbcv_records/make_command.h"
#include "lbcv_records/record_commands.h"
#include "lbcv_records/tape_arguments.h"

namespace lbcv::cli {

namespace {

constexpr std::string_view kIntroduction =
    "Check and read a label record file, as lbcv writes it, before it goes to tape;\n"
    "make one from a label print file, as lbcv makes it, in a pipeline; write\n"
    "record files to a tape image and read them back.\n";

// The numbers are typed by hand, not taken from the exit status constants, so a status that
// changes in a command must be changed here too.
constexpr std::string_view kStatuses =
    "Records followed by CR LF (lbcv's debug mode) are recognised by themselves.\n"
    "An empty file is a record file of 0 records.\n"
    "\n"
    "Exit status: 0 if the file is sound, 1 if it is faulty or cannot be read\n"
    "(also for show --from past the last record), 2 if the command line is wrong\n"
    "or more than one MaxLineLength fits every record (give --length). make:\n"
    "0 converted, 1 the input cannot be converted, 2 a wrong command line, an\n"
    "output that is the input or a terminal, 3 an input or output error. tape as\n"
    "make, 1 meaning a file that is not a label record file.\n";

// Ends both kinds of help. Its leading newline makes the blank line, so the text before it must
// end with a newline of its own.
constexpr std::string_view kEnd =
    "\n"
    "  --help      display this help and exit\n"
    "  --version   output version information and exit\n"
    "\n"
    "Full documentation: man lbcv-records\n";

}  // namespace

std::span<const CommandRow> Commands() {
  // Built on the first call and kept until the program ends, so spans and row pointers taken from
  // it stay valid. The 7 must match the rows listed: with fewer, the last row would be empty, with
  // null function pointers.
  static const std::array<CommandRow, 7> rows = {CheckCommand(),  ShowCommand(), CsvCommand(),
                                                 MakeCommand(),   TapeCommand(), TapeListCommand(),
                                                 TapeGetCommand()};
  return rows;
}

const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& row : Commands()) {
    // The loop variable must stay a reference: the address returned is the table's own row, which
    // ParsedCommand keeps. Only the whole name matches, never a prefix.
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string UsageText() {
  std::string text;
  for (const CommandRow& row : Commands()) {
    // Text is empty only for the first row. Both lead-ins are 7 characters wide, so the usage
    // lines align.
    text += std::string(text.empty() ? "Usage: " : "  or:  ") + "lbcv-records " +
            std::string(row.usage) + "\n";
  }
  text += kIntroduction;
  for (const CommandRow& row : Commands()) text += "\n" + std::string(row.help);
  return text + "\n" + std::string(kStatuses) + std::string(kEnd);
}

std::string CommandUsageText(const CommandRow& command) {
  return "Usage: lbcv-records " + std::string(command.usage) + "\n" + std::string(command.help) +
         std::string(kEnd);
}

}  // namespace lbcv::cli
