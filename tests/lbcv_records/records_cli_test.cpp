// lbcv-records from its command line: the answers of check, show and csv on
// small record files, their exit statuses, and every wrong command line.
#include "lbcv_records/records_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/records/record_builder.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::records {
namespace {

using test_support::MakeFile;
using test_support::MakeRecord;
using test_support::ScratchDirectory;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Records(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunRecords(args, out, err);
  return {status, out.str(), err.str()};
}

const std::string kBlocks288 =
    "tape block sizes for 1 to 13 records: 288 576 864 1152 1440 1728 2016 2304 2592 2880 "
    "3168 3456 3744";

TEST(RecordsCheck, SummarisesASoundFile) {
  const ScratchDirectory scratch;
  const std::string plain = scratch.Write("plain.dat", MakeFile(3, 30));
  Outcome run = Records({"check", plain});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, plain + ": 3 records of 288 bytes, MaxLineLength 30, no line ends; " +
                         kBlocks288 + "\n");
  EXPECT_EQ(run.err, "");

  const std::string debug = scratch.Write("debug.dat", MakeFile(1, 30, true));
  run = Records({"check", debug});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, debug +
                         ": 1 record of 288 bytes, MaxLineLength 30, CR LF after each record "
                         "(debug mode); " +
                         kBlocks288 + "\n");
}

TEST(RecordsCheck, AnEmptyFileHoldsNoRecords) {
  const ScratchDirectory scratch;
  const std::string empty = scratch.Write("empty.dat", "");
  const Outcome run = Records({"check", empty});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, empty + ": 0 records, an empty label record file\n");
}

TEST(RecordsCheck, ReportsTheFirstFaultyRecordWithItsNumberAndOffset) {
  std::string wrongSequence = MakeFile(5, 30);
  wrongSequence[2 * 288 + 10] = '9';  // record 3 claims to be label 9
  std::string wrongSequenceDebug = MakeFile(5, 30, true);
  wrongSequenceDebug[2 * 290 + 10] = '9';
  std::string missingLineEnd = MakeFile(3, 30, true);
  missingLineEnd.erase(290 + 288, 2);
  const std::string text =
      "JOHN Q PUBLIC\r\n123 MAIN ST\r\nSPRINGFIELD IL 62704\r\n" + std::string(100, 'x');
  const struct {
    std::string bytes;
    std::string fault;
  } cases[] = {
      {wrongSequence,
       "record 3 at byte 576: positions 3-11 hold \"        9\", not the sequence number "
       "\"        3\""},
      {wrongSequenceDebug,
       "record 3 at byte 580: positions 3-11 hold \"        9\", not the sequence number "
       "\"        3\""},
      {MakeFile(4, 30).substr(0, 3 * 288 + 100),
       "record 4 at byte 864: truncated: the file ends after 100 of the record's 288 bytes"},
      {missingLineEnd,
       "record 2 at byte 290: position 289 holds \"\\x1e\", not the CR of the CR LF that "
       "follows every record of this file"},
      {text,
       "not a label record file: position 1 holds \"J\", not the record marker (character 30)"},
  };
  for (const auto& c : cases) {
    const ScratchDirectory scratch;
    const std::string file = scratch.Write("file.dat", c.bytes);
    const Outcome run = Records({"check", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, file + ": " + c.fault + "\n");
  }
}

TEST(RecordsCheck, AGivenLengthOverridesTheOneFoundFromTheFirstRecord) {
  // Line 1 holds character 29 where a length of 4 puts every separator, and
  // the 5 records are also a whole number of 80-byte records: only the
  // given length reads the file right.
  std::string line1(40, 'x');
  for (int i = 4; i < 36; i += 5) line1[static_cast<std::size_t>(i)] = '\x1d';
  std::string bytes;
  for (int n = 1; n <= 5; ++n) bytes += MakeRecord(n, 40, {line1, "SPRINGFIELD IL 62704"});
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);

  Outcome run = Records({"check", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, file +
                         ": record 2 at byte 80: position 1 holds \"x\", not the record marker "
                         "(character 30)\n");
  run = Records({"check", file, "--length", "40"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with(file + ": 5 records of 368 bytes, MaxLineLength 40, "))
      << run.out;
  run = Records({"check", "--length=30", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, file +
                         ": record 1 at byte 0: position 72 holds \"x\", not the group separator "
                         "(character 29) of line 2\n");
}

TEST(RecordsShow, ShowsTheChosenRecordsAsText) {
  std::string bytes;
  for (int n = 1; n <= 5; ++n) {
    bytes += MakeRecord(n, 20, {"  NAME " + std::to_string(n) + "   ", "TAB\tHERE"},
                        "1000" + std::to_string(n), n == 3 ? '1' : '0') +
             "\r\n";
  }
  bytes.replace(2 * 210 + 41, 6, "******");  // label 3 has the asterisks of its flag
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);
  Outcome run = Records({"show", file, "--from", "2", "--count", "2"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Record 2 at byte 210\n"
            "  Sequence: 2\n"
            "  ZIP:      10002\n"
            "  Flag:     0\n"
            "  Line 1:     NAME 2\n"
            "  Line 2:   TAB\\x09HERE\n"
            "  Line 3:\n  Line 4:\n  Line 5:\n  Line 6:\n  Line 7:\n  Line 8:\n"
            "\n"
            "Record 3 at byte 420\n"
            "  Sequence: 3\n"
            "  ZIP:      10003\n"
            "  Flag:     1\n"
            "  Line 1:   ****** 3\n"
            "  Line 2:   TAB\\x09HERE\n"
            "  Line 3:\n  Line 4:\n  Line 5:\n  Line 6:\n  Line 7:\n  Line 8:\n");

  run = Records({"show", file, "--from=5"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 21), "Record 5 at byte 840\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 12);

  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {"show", file, "--from", "6"},
           {"show", file, "--count", "0"},
           {"show", file, "--from", "9223372036854775807"}}) {
    run = Records(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
  }
}

TEST(RecordsShow, ControlCharactersAndDelAppearAsHexEscapesAndHighBytesAsTheyAre) {
  const std::vector<std::string> lines = {"\x1b[2J", std::string("DEL\x7f") + "END",
                                          std::string("\0\x01\x1f", 3), "\xe9\x80\xff ~"};
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", MakeRecord(1, 12, lines));
  const Outcome run = Records({"show", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Record 1 at byte 0\n"
            "  Sequence: 1\n"
            "  ZIP:\n"
            "  Flag:     0\n"
            "  Line 1:   \\x1b[2J\n"
            "  Line 2:   DEL\\x7fEND\n"
            "  Line 3:   \\x00\\x01\\x1f\n"
            "  Line 4:   \xe9\x80\xff ~\n"
            "  Line 5:\n  Line 6:\n  Line 7:\n  Line 8:\n");
}

TEST(RecordsShow, StopsBeforeAFaultyRecord) {
  std::string bytes = MakeFile(3, 10);
  bytes[2 * 128] = '!';
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);
  const Outcome run = Records({"show", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2 * 12 + 1);
  EXPECT_EQ(run.err, "lbcv-records: " + file +
                         ": record 3 at byte 256: position 1 holds \"!\", not the record marker "
                         "(character 30)\n");
  // Records past --count are not looked at, so their faults do not count.
  const Outcome before = Records({"show", file, "--count", "2"});
  EXPECT_EQ(before.status, 0);
  EXPECT_EQ(before.err, "");
  EXPECT_EQ(before.out, run.out);
}

TEST(RecordsCsv, QuotesFieldsByRfc4180) {
  const std::string bytes =
      MakeRecord(1, 24, {"JOHN Q PUBLIC", "  123 MAIN ST", "SPRINGFIELD IL 62704"}, "62704") +
      MakeRecord(2, 24, {"ACME, INC", "ATTN \"BOB\"", "A\rB", "C\nD", "", "", "", "LAST  "},
                 "62704-1234") +
      MakeRecord(3, 24, {}, "");
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);
  const Outcome run = Records({"csv", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "sequence,zip,flag,line1,line2,line3,line4,line5,line6,line7,line8\r\n"
            "1,62704,0,JOHN Q PUBLIC,  123 MAIN ST,SPRINGFIELD IL 62704,,,,,\r\n"
            "2,62704-1234,0,\"ACME, INC\",\"ATTN \"\"BOB\"\"\",\"A\rB\",\"C\nD\",,,,LAST\r\n"
            "3,,0,,,,,,,,\r\n");
}

TEST(RecordsCsv, AnEmptyFileGivesTheHeaderRowOnly) {
  const ScratchDirectory scratch;
  const std::string empty = scratch.Write("empty.dat", "");
  const Outcome run = Records({"csv", empty});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "sequence,zip,flag,line1,line2,line3,line4,line5,line6,line7,line8\r\n");
  EXPECT_EQ(Records({"show", empty}).out, "");
}

TEST(RecordsCsv, AFileThatIsNoRecordFileGivesNoRows) {
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", std::string(500, 'x'));
  const Outcome run = Records({"csv", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "lbcv-records: " + file +
                         ": not a label record file: position 1 holds \"x\", not the record "
                         "marker (character 30)\n");
}

TEST(RecordsCommandLine, AWrongCommandLineIsStatus2) {
  const ScratchDirectory scratch;
  const std::string path = scratch.Write("file.dat", MakeFile(1, 10));
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{}, "missing command: check, show, csv, make, tape, tape-list or tape-get"},
      {{"verify", path},
       "unknown command 'verify': use check, show, csv, make, tape, tape-list or tape-get"},
      {{"check"}, "missing FILE"},
      {{"check", path, path}, "more than one FILE: '" + path + "'"},
      {{"check", path, "--from", "2"}, "unknown option '--from' for check"},
      {{"csv", path, "--count=1"}, "unknown option '--count=1' for csv"},
      {{"check", path, "-l"}, "unknown option '-l' for check"},
      {{"check", path, "--length"}, "option --length wants a value"},
      {{"check", path, "--length", "abc"},
       "--length wants a whole number from 0 to 4089, not 'abc'"},
      {{"check", path, "--length", "-1"}, "--length wants a whole number from 0 to 4089, not '-1'"},
      {{"check", path, "--length", "4090"}, "--length must be 0 to 4089, not 4090"},
      {{"show", path, "--from", "0"}, "--from must be 1 to 9223372036854775807, not 0"},
      {{"show", path, "--count", "99999999999999999999"},
       "--count must be 0 to 9223372036854775807, not 99999999999999999999"},
      {{"check", path, "--length", "auto"},
       "--length wants a whole number from 0 to 4089, not 'auto'"},
      {{"check", path, "--verbose"}, "unknown option '--verbose' for check"},
      {{"make", path}, "make wants --length L or --length auto: there is no default"},
      {{"make", "--line-ends", "--verbose"},
       "make wants --length L or --length auto: there is no default"},
      {{"make", "--length", "auto", path, "out.dat", "more.dat"}, "extra operand 'more.dat'"},
      {{"make", "--length", "4090", path}, "--length must be 0 to 4089, not 4090"},
      {{"make", "--length=AUTO", path},
       "--length wants auto or a whole number from 0 to 4089, not 'AUTO'"},
      {{"make", "--length=", path}, "--length wants auto or a whole number from 0 to 4089, not ''"},
      {{"make", "--length", "-3", path},
       "--length wants auto or a whole number from 0 to 4089, not '-3'"},
      {{"make", "--length", "40", "--line-ends=yes"}, "option --line-ends takes no value"},
      {{"make", "--length", "40", "--from", "2"}, "unknown option '--from' for make"},
  };
  for (const auto& c : cases) {
    const Outcome run = Records(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "lbcv-records: " + c.message + "\nTry 'lbcv-records --help' for more information.\n");
  }
  // After "--" a name that looks like an option is the file.
  EXPECT_EQ(Records({"check", "--", "--length"}).err,
            "lbcv-records: --length: No such file or directory\n");
}

TEST(RecordsCommandLine, HelpVersionAndUnreadableFiles) {
  Outcome run = Records({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, RecordsUsageText());
  EXPECT_EQ(run.out.substr(0, 27), "Usage: lbcv-records check F");
  run = Records({"check", "x", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, RecordsUsageText());
  run = Records({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("lbcv-records ") + LBCV_VERSION + "\n");

  run = Records({"check", "/nonexistent-lbcv/labels.rec"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "lbcv-records: /nonexistent-lbcv/labels.rec: No such file or directory\n");
}

}  // namespace
}  // namespace lbcv::records
