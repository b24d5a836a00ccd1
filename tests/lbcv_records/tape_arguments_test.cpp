// tape's command line, read by its row of the command table: the values it
// takes, and the exact message of each that it refuses.
#include "lbcv_records/tape_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lbcv_records/command_line.h"

namespace lbcv::cli {
namespace {

// Puts the command's name in front, since ParseCommandLine is handed the whole line with "tape" as
// its first word, and hands back only the tape member of the parsed options. A UsageError is not
// caught here: Refusal relies on it coming through, and in a test that calls Parse directly it
// fails the test.
tape::TapeOptions Parse(const std::vector<std::string_view>& args) {
  std::vector<std::string_view> line = {"tape"};
  for (const std::string_view arg : args) line.push_back(arg);
  ParsedCommand parsed;
  ParseCommandLine(line, parsed);
  return parsed.options.tape;
}

// The message of the UsageError that Parse throws. A line that is accepted gives "taken", which
// equals no expected message, so an option wrongly let through fails its case instead of passing
// unseen.
std::string Refusal(const std::vector<std::string_view>& args) {
  try {
    Parse(args);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "taken";
}

TEST(TapeArguments, TakesEveryOption) {
  // The line has to hold together as a whole: two --data-set for two record files, and an output
  // ending in .het because --compress is given. Values come both after "=" and as the next
  // argument, and "--" makes an operand of "-b.dat" in spite of its dash.
  const tape::TapeOptions options = Parse({"--records-per-block=10",
                                           "--labels",
                                           "ansi",
                                           "--code",
                                           "ebcdic",
                                           "--volume",
                                           "V1",
                                           "--owner",
                                           "ACME CO",
                                           "--data-set",
                                           "A.B",
                                           "--data-set",
                                           "C",
                                           "--date",
                                           "2024-02-29",
                                           "--compress",
                                           "bzip2",
                                           "--chunk-size",
                                           "4096",
                                           "--quiet",
                                           "-o",
                                           "x.het",
                                           "a.dat",
                                           "--",
                                           "-b.dat"});
  EXPECT_EQ(options.recordsPerBlock, 10);
  EXPECT_EQ(options.labels, tape::LabelChoice::kAnsi);
  // The code given outright is kept, whatever the labels are.
  EXPECT_EQ(options.Code(), tape::DataCode::kEbcdic);
  EXPECT_EQ(options.volume, "V1");
  EXPECT_EQ(options.owner, "ACME CO");
  // A repeated --data-set adds to the list in the order given; a later one does not replace an
  // earlier one.
  EXPECT_EQ(options.dataSets, (std::vector<std::string>{"A.B", "C"}));
  // 2024 is a leap year, so its February 29 is a day; the same day of 2026 is among the refusals.
  EXPECT_EQ(options.date, (tape::CalendarDate{2024, 2, 29}));
  EXPECT_EQ(options.compress, tape::Compression::kBzip2);
  // The smallest chunk taken: 4095 is refused below.
  EXPECT_EQ(options.chunkSize, 4096U);
  EXPECT_TRUE(options.quiet);
  EXPECT_FALSE(options.verbose);
  EXPECT_EQ(options.output, "x.het");
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.dat", "-b.dat"}));
  // The code follows the labels when it is not given.
  EXPECT_EQ(Parse({"-o", "x", "a"}).Code(), tape::DataCode::kEbcdic);
  // Without labels the data are ASCII, while the line before, with no --labels at all, gives
  // EBCDIC.
  EXPECT_EQ(Parse({"-o", "x", "--labels", "none", "a"}).Code(), tape::DataCode::kAscii);
  EXPECT_EQ(Parse({"-o", "x", "a"}).DataPage().name, "IBM-037");
  // Without --expires the field is empty, which differs from "never": that sets a date.
  EXPECT_FALSE(Parse({"-o", "x", "a"}).expires);
}

// The ends of the label years are taken; never is 1999-12-31.
TEST(TapeArguments, DatesAtTheEndsAndNever) {
  // One day earlier, 1899-12-31, is refused below, as is 2156-01-01, one day after the other end.
  EXPECT_EQ(Parse({"-o", "x", "--date", "1900-01-01", "a"}).date, (tape::CalendarDate{1900, 1, 1}));
  EXPECT_EQ(Parse({"-o", "x", "--date", "2155-12-31", "a"}).date,
            (tape::CalendarDate{2155, 12, 31}));
  EXPECT_EQ(Parse({"-o", "x", "--expires=2155-12-31", "a"}).expires,
            (tape::CalendarDate{2155, 12, 31}));
  // The word becomes an ordinary date, so the options no longer show which of the two was typed.
  // It is matched in lower case only: "Never" is refused below.
  EXPECT_EQ(Parse({"-o", "x", "--expires", "never", "a"}).expires,
            (tape::CalendarDate{1999, 12, 31}));
}

// The tests that build a page from iconv are CodePageIconv's (a cross
// build's C library has no converters).
TEST(CodePageIconv, TapeTakesAPageAndItMakesTheCodeEbcdic) {
  // No --code is given, so the page alone decides for EBCDIC, even beside ANSI labels. The bare
  // number 273 is a full page name and comes back as IBM-273.
  const tape::TapeOptions options = Parse({"-o", "x", "--labels", "ansi", "--code-page=273", "a"});
  EXPECT_EQ(options.Code(), tape::DataCode::kEbcdic);
  EXPECT_EQ(options.DataPage().name, "IBM-273");
}

TEST(CodePageIconv, TapeRefusesAPageThatCannotCarryTheRecords) {
  // The first two pages exist but lack a character, the third is a well-formed name that iconv
  // does not know, and the last clashes with --code. A malformed name such as EBCDIC is tested
  // under Refusals instead.
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"-o", "x.aws", "--code-page", "IBM285", "a"},
       "--code-page: code page IBM-285 has no place for ISO 8859-1 character 0xAF"},
      {{"-o", "x.aws", "--code-page", "IBM1140", "a"},
       "--code-page: code page IBM-1140 has no place for ISO 8859-1 character 0xA4"},
      {{"-o", "x.aws", "--code-page", "IBM4711", "a"},
       "--code-page: code page IBM-4711 is not one that iconv converts to"},
      {{"-o", "x.aws", "--code", "ascii", "--code-page", "IBM273", "a"},
       "--code ascii and --code-page: a code page is for EBCDIC data"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.args), c.message) << c.message;
}

TEST(TapeArguments, Refusals) {
  // HDR1's sequence number has 4 digits: a 10,000th data set would be 0000.
  std::vector<std::string_view> tenThousand = {"-o", "x.aws"};
  // 10,000 operands follow the two words of -o. The check below drops the last one, leaving 9,999,
  // the most that is taken.
  tenThousand.insert(tenThousand.end(), 10000, "a.dat");
  EXPECT_EQ(Parse(std::vector<std::string_view>(tenThousand.begin(), tenThousand.end() - 1))
                .inputs.size(),
            9999U);
  // Apart from the first two cases, which leave out the image or the record files, each line has
  // both, so the message can only come from the argument under test. Numbers and lengths lie just
  // past their limits: 4095 under 4096, 65536 over 65535, 7 characters over 6.
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"a.dat"}, "tape wants -o IMAGE"},
      {{"-o", "x.aws"}, "tape wants at least one record file"},
      {{"-o", "x.aws", "--labels", "sl", "a"}, "--labels wants ibm, ansi or none, not 'sl'"},
      {{"-o", "x.aws", "--volume", "TOOLONG", "a"}, "--volume 'TOOLONG' wants 1 to 6 characters"},
      {{"-o", "x.aws", "--data-set", "A..B", "a"},
       "--data-set 'A..B' wants qualifiers of 1 to 8 characters joined by dots"},
      {{"-o", "x.aws", "--data-set", "A", "a", "b"},
       "--data-set given 1 times for 2 record files: give it once for each, or not at all"},
      {{"-o", "x.aws", "--compress", "zlib", "a"},
       "--compress is for HET images, whose names end in .het"},
      {{"-o", "x.aws", "--chunk-size", "4095", "a"},
       "--chunk-size must be 4096 to 65535, not 4095"},
      {{"-o", "x.aws", "--block-size", "65536", "a"}, "--block-size must be 1 to 65535, not 65536"},
      {{"-o", "x.aws", "--block-size", "288", "--records-per-block", "1", "a"},
       "--records-per-block and --block-size: give one of them"},
      {{"-o", "x.aws", "--date", "2026-02-29", "a"},
       "--date wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '2026-02-29'"},
      // The years the labels' readers hold, and no more.
      {{"-o", "x.aws", "--date", "1899-12-31", "a"},
       "--date wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '1899-12-31'"},
      {{"-o", "x.aws", "--date", "2156-01-01", "a"},
       "--date wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '2156-01-01'"},
      {{"-o", "x.aws", "--expires", "1899-12-31", "a"},
       "--expires wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '1899-12-31'"},
      {{"-o", "x.aws", "--expires", "2156-01-01", "a"},
       "--expires wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not '2156-01-01'"},
      {{"-o", "x.aws", "--expires", "Never", "a"},
       "--expires wants a day from 1900-01-01 to 2155-12-31 as YYYY-MM-DD, not 'Never'"},
      {{"-o", "x.aws", "--code-page", "EBCDIC", "a"},
       "--code-page: 'EBCDIC' is no code page name: give its number, as IBM273, IBM-273 or 273"},
      {{"-o", "x.aws", "--length", "30", "a"}, "unknown option '--length' for tape"},
      {{"-o", "x.aws", "a", "--owner"}, "option --owner wants a value"},
      {{"-o", "x.aws", "--quiet=yes", "a"}, "option --quiet takes no value"},
      {tenThousand,
       "tape takes at most 9,999 record files, not 10,000: the labels number the data sets of a "
       "volume from 1 to 9,999"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.args), c.message) << c.message;
}

// The GNU conventions, from getopt_long: a value joined to its letter or by
// "=", a unique prefix of a long option, options among the operands, "--".
TEST(TapeArguments, GnuConventions) {
  EXPECT_EQ(Parse({"-ox.aws", "a"}).output, "x.aws");
  EXPECT_EQ(Parse({"--output=x.aws", "a"}).output, "x.aws");
  // "--outp" fits --output alone; the shorter "--o" also fits --owner and is refused below.
  EXPECT_EQ(Parse({"--outp", "x.aws", "a"}).output, "x.aws");
  EXPECT_EQ(Parse({"a", "--rec=3", "-o", "x.aws"}).recordsPerBlock, 3);
  EXPECT_EQ(Parse({"-o", "x.aws", "--", "-o", "--quiet"}).inputs,
            (std::vector<std::string>{"-o", "--quiet"}));
  // A lone "-" is an operand, not an option without a letter.
  EXPECT_EQ(Parse({"-o", "x.aws", "-", "a"}).inputs, (std::vector<std::string>{"-", "a"}));
  // The ambiguous cases list every option that begins with the prefix, so a new tape option
  // starting with "o" or "c" changes these messages. A shortened option is reported by its full
  // name: "--outp" as --output, "--verb" as --verbose.
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"--o", "x.aws", "a"}, "option '--o' is ambiguous: it may be --output --owner"},
      {{"-o", "x.aws", "--c=zlib", "a"},
       "option '--c' is ambiguous: it may be --code --code-page --compress --chunk-size"},
      {{"a", "-o"}, "option -o wants a value"},
      {{"a", "--outp"}, "option --output wants a value"},
      {{"-o", "x.aws", "-z", "a"}, "unknown option '-z' for tape"},
      {{"-o", "x.aws", "--verb=1", "a"}, "option --verbose takes no value"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.args), c.message) << c.message;
}

}  // namespace
}  // namespace lbcv::cli
