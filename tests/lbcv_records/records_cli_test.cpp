// lbcv-records from its command line: the answers of check, show and csv on
// small record files, their exit statuses, and every wrong command line.
#include "lbcv_records/records_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lbcv_records/command_table.h"
#include "tests/records/record_builder.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::cli {
namespace {

using test_support::MakeFile;
using test_support::MakeRecord;
using test_support::ScratchDirectory;

// Runs the tool's entry function inside the test process and compares the status and the two texts
// it leaves. The tests build record bytes, spoil chosen ones by offset where they want a fault,
// write them to a scratch directory and pass the path through Records. The offsets rest on one
// layout: 40 bytes, then eight lines, each a separator and L characters, so a record takes 8 * L +
// 48 bytes (288 for L = 30), and 2 more where CR LF follows. A faulty record is told by check on
// standard output, by show and csv on standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The arguments are views, so the strings behind them must live until the call returns;
// temporaries in the caller's expression do. Two string streams take the place of the standard
// streams, which keeps the outputs apart and lets a test demand that one of them stays empty.
Outcome Records(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunRecords(args, out, err);
  return {status, out.str(), err.str()};
}

// The lines of the summary after its first, for records of 288 bytes.
const std::string kBlocks288 =
    "tape block sizes for 1 to 13 records:\n"
    "   1x =     288       2x =     576       3x =     864       4x =   1,152\n"
    "   5x =   1,440       6x =   1,728       7x =   2,016       8x =   2,304\n"
    "   9x =   2,592      10x =   2,880      11x =   3,168      12x =   3,456\n"
    "  13x =   3,744\n";

TEST(RecordsCheck, SummarisesASoundFile) {
  const ScratchDirectory scratch;
  const std::string plain = scratch.Write("plain.dat", MakeFile(3, 30));
  Outcome run = Records({"check", plain});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            plain + ": 3 records of 288 bytes, MaxLineLength 30\nline ends: none\n" + kBlocks288);
  EXPECT_EQ(run.err, "");

  const std::string debug = scratch.Write("debug.dat", MakeFile(1, 30, true));
  run = Records({"check", debug});
  EXPECT_EQ(run.status, 0);
  // With CR LF a record takes 290 bytes in the file, yet the answer says 288 and the block table
  // is the same kBlocks288: the line ends count in neither figure.
  EXPECT_EQ(run.out, debug +
                         ": 1 record of 288 bytes, MaxLineLength 30\n"
                         "line ends: CR LF after each record (debug mode)\n" +
                         kBlocks288);

  // The widest figures: 1,234 records of 32,760 bytes, 13 of them 425,880.
  std::string wide;
  // 4,089 is the largest value --length takes, and 8 * 4,089 + 48 = 32,760. The record count shows
  // a thousands comma only from 1,000 records on, which is why the loop goes to 1,234 and builds a
  // string of some 40 MB.
  for (int n = 1; n <= 1234; ++n) wide += MakeRecord(n, 4089, {"NAME"});
  const std::string widest = scratch.Write("widest.dat", wide);
  run = Records({"check", widest});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            widest +
                ": 1,234 records of 32,760 bytes, MaxLineLength 4,089\n"
                "line ends: none\n"
                "tape block sizes for 1 to 13 records:\n"
                "   1x =  32,760       2x =  65,520       3x =  98,280       4x = 131,040\n"
                "   5x = 163,800       6x = 196,560       7x = 229,320       8x = 262,080\n"
                "   9x = 294,840      10x = 327,600      11x = 360,360      12x = 393,120\n"
                "  13x = 425,880\n");
}

TEST(RecordsCheck, AnEmptyFileHoldsNoRecords) {
  const ScratchDirectory scratch;
  const std::string empty = scratch.Write("empty.dat", "");
  const Outcome run = Records({"check", empty});
  EXPECT_EQ(run.status, 0);
  // The whole output is compared, so neither a line about line ends nor a block table may follow:
  // zero bytes give no record length to work them out from.
  EXPECT_EQ(run.out, empty + ": 0 records, an empty label record file\n");
}

TEST(RecordsCheck, ReportsTheFirstFaultyRecordWithItsNumberAndOffset) {
  std::string wrongSequence = MakeFile(5, 30);
  // Offset 10 within a record is position 11, the last of the nine sequence columns, so the 3
  // becomes a 9 and the blanks before it stay. Two sound records come first, and 2 * 288 = 576 is
  // the offset the answer must name.
  wrongSequence[2 * 288 + 10] = '9';  // record 3 claims to be label 9
  std::string wrongSequenceDebug = MakeFile(5, 30, true);
  // The same column with CR LF after each record: the step is 290, so record 3 starts at 580.
  wrongSequenceDebug[2 * 290 + 10] = '9';
  std::string missingLineEnd = MakeFile(3, 30, true);
  // Takes out the CR LF after record 2, which starts at 290 and ends 288 bytes later. The marker
  // of record 3 (character 30, \x1e) moves up to where the CR belongs, so the fault is laid to
  // record 2 at position 289 and not to record 3.
  missingLineEnd.erase(290 + 288, 2);
  const std::string text =
      "JOHN Q PUBLIC\r\n123 MAIN ST\r\nSPRINGFIELD IL 62704\r\n" + std::string(100, 'x');
  // The cut file keeps 3 * 288 = 864 bytes of sound records and 100 bytes of the fourth. The plain
  // text fails at its very first byte, so its answer names no record number and calls the whole
  // file no label record file.
  const struct {
    std::string bytes;
    std::string fault;
  } cases[] = {
      {wrongSequence,
       "record 3 at byte 576:\n"
       "  positions 3-11 hold \"        9\", not the sequence number \"        3\""},
      {wrongSequenceDebug,
       "record 3 at byte 580:\n"
       "  positions 3-11 hold \"        9\", not the sequence number \"        3\""},
      {MakeFile(4, 30).substr(0, 3 * 288 + 100),
       "record 4 at byte 864:\n"
       "  truncated: the file ends after 100 of the record's 288 bytes"},
      {missingLineEnd,
       "record 2 at byte 290:\n"
       "  position 289 holds \"\\x1e\", not the CR of the CR LF that follows every record\n"
       "  of this file"},
      {text,
       "not a label record file:\n"
       "  position 1 holds \"J\", not the record marker (character 30)"},
  };
  for (const auto& c : cases) {
    const ScratchDirectory scratch;
    const std::string file = scratch.Write("file.dat", c.bytes);
    const Outcome run = Records({"check", file});
    EXPECT_EQ(run.status, 1);
    // Equality over the whole output also proves that checking ends at the first fault: no second
    // fault and no summary may follow.
    EXPECT_EQ(run.out, file + ": " + c.fault + "\n");
  }
}

TEST(RecordsCheck, TheLengthIsTheOneThatFitsEveryRecord) {
  // Line 1 holds character 29 wherever a length of 4 puts a separator, so
  // record 1 alone fits 4 as well as 40.
  std::string line1(40, 'x');
  for (int i = 4; i < 36; i += 5) line1[static_cast<std::size_t>(i)] = '\x1d';
  std::string bytes;
  // The file size does not rule out 4 either: 5 * 368 = 1,840 = 23 * 80. Only the bytes of a later
  // record can decide between the two lengths.
  for (int n = 1; n <= 5; ++n) bytes += MakeRecord(n, 40, {line1, "SPRINGFIELD IL 62704"});
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);

  Outcome run = Records({"check", file});
  EXPECT_EQ(run.status, 0);
  // Only the start is compared, because the line ends and the block table follow in the summary of
  // a sound file.
  EXPECT_TRUE(run.out.starts_with(file + ": 5 records of 368 bytes, MaxLineLength 40\n"))
      << run.out;
  run = Records({"check", file, "--length", "40"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with(file + ": 5 records of 368 bytes, MaxLineLength 40\n"))
      << run.out;
  run = Records({"check", "--length=4", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, file +
                         ": record 2 at byte 80:\n"
                         "  position 1 holds \"x\", not the record marker (character 30)\n");
  run = Records({"check", "--length=30", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, file +
                         ": record 1 at byte 0:\n"
                         "  position 72 holds \"x\", not the group separator (character 29) of "
                         "line 2\n");
}

// Label lines that hold characters 29 and 30: one record of 40 whose lines
// also read as 2 records of 17, and the same with record 2 of that reading
// spoilt; nine records of 30, which also read as one of 318, sound or not.
TEST(RecordsCheck, LinesHoldingCharacters29And30) {
  // Both readings fill the file exactly: 8 * 40 + 48 = 368 and 2 * (8 * 17 + 48) = 368.
  const std::string twoOf17 = test_support::RecordAlsoReadAsTwoOf17();
  std::string nineFaulty = MakeFile(9, 30);
  // Nine records of 288 are 2,592 bytes, and so is one of 8 * 318 + 48. The fault must still be
  // told of record 5 at 4 * 288 = 1,152, under the length of 30.
  nineFaulty[4 * 288 + 10] = '7';  // record 5 claims to be label 7
  std::string oneOf40 = twoOf17;
  oneOf40[184 + 21] = 'X';  // position 22 of the second record of 17, in line 5 of 40
  // Two lengths that both fit give status 2, not 1: the file is not faulty, and the user has to
  // name the length.
  const struct {
    std::string name;
    std::string bytes;
    int status;
    std::string out;
  } cases[] = {
      {"one of 40", oneOf40, 0, ": 1 record of 368 bytes, MaxLineLength 40\nline ends: none\n"},
      {"two of 17 or one of 40", twoOf17, 2,
       ": more than one MaxLineLength fits every record:\n"
       "  --length 17: 2 records of 184 bytes\n"
       "  --length 40: 1 record of 368 bytes\n"
       "  name the file's with --length\n"},
      {"nine of 30", MakeFile(9, 30), 0,
       ": 9 records of 288 bytes, MaxLineLength 30\nline ends: none\n"},
      {"nine of 30, the fifth faulty", nineFaulty, 1,
       ": record 5 at byte 1,152:\n"
       "  positions 3-11 hold \"        7\", not the sequence number \"        5\"\n"},
      {"nine of 30 with CR LF", MakeFile(9, 30, true), 0,
       ": 9 records of 288 bytes, MaxLineLength 30\n"
       "line ends: CR LF after each record (debug mode)\n"},
  };
  for (const auto& c : cases) {
    const ScratchDirectory scratch;
    const std::string file = scratch.Write("file.dat", c.bytes);
    const Outcome run = Records({"check", file});
    EXPECT_EQ(run.status, c.status) << c.name;
    // Compares only as much as the case spells out, since a sound file goes on with its block
    // table, which these cases leave out.
    EXPECT_EQ(run.out.substr(0, file.size() + c.out.size()), file + c.out) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    // An answer other than status 0 has no table after it, so here the whole output must match.
    if (c.status != 0) {
      EXPECT_EQ(run.out, file + c.out) << c.name;
    }
  }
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
  // Twelve line ends are one record: its heading, three fields and eight lines. The blank line
  // stands only between records, so the last one has none after it.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 12);

  // A count of 0 is a valid request for nothing, not an error.
  run = Records({"show", file, "--count", "0"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(RecordsShow, AFromPastTheLastRecordSaysSo) {
  const ScratchDirectory scratch;
  const std::string five = scratch.Write("five.dat", MakeFile(5, 20, true));
  const std::string empty = scratch.Write("empty.dat", "");
  // Five whole records of 210 bytes and 100 bytes of a sixth. Asked for record 6, show must report
  // the truncation at 1,050 and not say that there is no such record.
  const std::string cut = scratch.Write("cut.dat", MakeFile(6, 20, true).substr(0, 5 * 210 + 100));
  // The largest --from is the largest signed 64-bit number. Multiplied by 210 bytes it would
  // overflow, so the case guards against working out an offset before the number is held against
  // the record count.
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"show", cut, "--from", "6"},
       cut + ": record 6 at byte 1,050: truncated: the file ends after 100 of the record's 208 "
             "bytes"},
      {{"show", five, "--from", "6"}, five + ": no record 6: the file holds 5 records"},
      {{"show", five, "--from", "1001", "--count", "1"},
       five + ": no record 1,001: the file holds 5 records"},
      {{"show", five, "--from", "9223372036854775807"},
       five + ": no record 9,223,372,036,854,775,807: the file holds 5 records"},
      {{"show", empty, "--from", "2"}, empty + ": no record 2: the file holds 0 records"},
  };
  for (const auto& c : cases) {
    const Outcome run = Records(c.args);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lbcv-records: " + c.message + "\n");
  }
  // The last record is no record past it.
  const Outcome last = Records({"show", five, "--from", "5"});
  EXPECT_EQ(last.status, 0);
  EXPECT_TRUE(last.out.starts_with("Record 5 at byte 840\n")) << last.out;
}

// show writes label text as ISO 8859-1 in the locale's encoding, and escapes
// every control character whatever the locale.
TEST(RecordsShow, LabelTextIsLatin1InTheLocalesEncodingWithControlsEscaped) {
  // The literals are split where the next character is a hex digit: \x7f before END and \x9b
  // before 31m would otherwise run on into a longer escape. The string that starts with NUL is
  // given its length, or it would end up empty.
  const std::vector<std::string> lines = {"\x1b[2J", std::string("DEL\x7f") + "END",
                                          std::string("\0\x01\x1f", 3), "\xe9\x80\xff ~",
                                          "\x9b"
                                          "31m\x85"};
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", MakeRecord(1, 12, lines, "Z\xfcRICH"));
  const std::string head =
      "Record 1 at byte 0\n"
      "  Sequence: 1\n";
  const std::string controls =
      "  Flag:     0\n"
      "  Line 1:   \\x1b[2J\n"
      "  Line 2:   DEL\\x7fEND\n"
      "  Line 3:   \\x00\\x01\\x1f\n";
  const std::string tail =
      "  Line 5:   \\x9b31m\\x85\n"
      "  Line 6:\n  Line 7:\n  Line 8:\n";
  // LC_ALL outranks LANG, and an empty LC_ALL counts as not set, so the second case goes by LANG
  // and the fourth by C in spite of a UTF-8 LANG. Bytes 80 to 9F are control characters in ISO
  // 8859-1 and stay escaped in each case; E9, FC and FF are letters, escaped only where the locale
  // is C.
  const struct {
    const char* lcAll;
    const char* lang;
    std::string zip;
    std::string line4;
  } cases[] = {
      {"C.UTF-8", "C", "Z\xc3\xbcRICH", "\xc3\xa9\\x80\xc3\xbf ~"},
      {"", "de_DE.UTF-8", "Z\xc3\xbcRICH", "\xc3\xa9\\x80\xc3\xbf ~"},
      {"fr_FR.ISO-8859-1", "", "Z\xfcRICH", "\xe9\\x80\xff ~"},
      {"C", "de_DE.UTF-8", "Z\\xfcRICH", "\\xe9\\x80\\xff ~"},
  };
  // The locale is put back as it was, set or not.
  const auto saved = [](const char* name) {
    // Copied into a string at once, because a later setenv or unsetenv may invalidate the pointer
    // getenv returns. No value and an empty value stay distinct, as the restoring loop needs.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> oldAll = saved("LC_ALL");
  const std::optional<std::string> oldLang = saved("LANG");
  // LC_CTYPE ranks between LC_ALL and LANG. Left set in the caller's environment, it would decide
  // the second case in place of LANG, so it is removed for the loop.
  const std::optional<std::string> oldCtype = saved("LC_CTYPE");
  ::unsetenv("LC_CTYPE");
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.lcAll, 1);
    ::setenv("LANG", c.lang, 1);
    // The runs share one process, so the encoding must be worked out on each call: one kept from
    // the first case would fail the third.
    const Outcome run = Records({"show", file});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, head + "  ZIP:      " + c.zip + "\n" + controls + "  Line 4:   " + c.line4 +
                           "\n" + tail)
        << c.lcAll << " " << c.lang;
  }
  // Reached even when a comparison above fails, since EXPECT goes on where ASSERT would leave the
  // test and pass the changed locale to the tests after it.
  for (const auto& [name, value] :
       {std::pair{"LC_ALL", oldAll}, std::pair{"LANG", oldLang}, std::pair{"LC_CTYPE", oldCtype}}) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
}

TEST(RecordsShow, StopsBeforeAFaultyRecord) {
  std::string bytes = MakeFile(3, 10);
  // A record of length 10 takes 8 * 10 + 48 = 128 bytes, so this overwrites the marker of record
  // 3.
  bytes[2 * 128] = '!';
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", bytes);
  const Outcome run = Records({"show", file});
  EXPECT_EQ(run.status, 1);
  // Two records of 12 lines and the one blank line between them. No blank line may be written
  // ahead of record 3, which never appears.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2 * 12 + 1);
  EXPECT_EQ(run.err, "lbcv-records: " + file +
                         ": record 3 at byte 256: position 1 holds \"!\", not the record marker "
                         "(character 30)\n");
  // Records past --count are not looked at, so their faults do not count.
  const Outcome before = Records({"show", file, "--count", "2"});
  EXPECT_EQ(before.status, 0);
  EXPECT_EQ(before.err, "");
  // The records before a fault come out exactly as if only they had been asked for; the fault
  // shows in the status and on standard error alone.
  EXPECT_EQ(before.out, run.out);
}

TEST(RecordsCsv, QuotesFieldsByRfc4180) {
  // Record 2 has one field for each character that forces quotes: comma, quote, CR and LF. Leading
  // blanks are kept and need no quotes, while the trailing blanks of the last line are cut. Record
  // 3 shows that empty fields keep their commas, ten in each row.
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
  // Unlike csv, show has no heading of its own, so an empty file gives no output.
  EXPECT_EQ(Records({"show", empty}).out, "");
}

TEST(RecordsCsv, AFileThatIsNoRecordFileGivesNoRows) {
  const ScratchDirectory scratch;
  const std::string file = scratch.Write("file.dat", std::string(500, 'x'));
  const Outcome run = Records({"csv", file});
  EXPECT_EQ(run.status, 1);
  // Not even the header row is written, unlike for an empty file: the file has to be judged before
  // the first byte of output.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "lbcv-records: " + file +
                         ": not a label record file: position 1 holds \"x\", not the record "
                         "marker (character 30)\n");
}

TEST(RecordsCommandLine, AWrongCommandLineIsStatus2) {
  const ScratchDirectory scratch;
  // A sound file, so that a status of 2 can come only from the command line.
  const std::string path = scratch.Write("file.dat", MakeFile(1, 10));
  // Two kinds of bad number are told apart. Text that is no row of digits, such as abc or -1,
  // "wants a whole number"; digits out of range "must be" within it, even 99999999999999999999,
  // which does not fit 64 bits. Numbers in these messages carry no thousands commas, unlike those
  // in the reports on files.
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
      {{"make", "--length", "40", "--lf=yes"}, "option --lf takes no value"},
      {{"make", "--quiet=1", "--length", "40"}, "option --quiet takes no value"},
      {{"check", path, "--lf"}, "unknown option '--lf' for check"},
      {{"make", "--length", "40", ""}, "INPUT is an empty name"},
      {{"make", "--length", "40", "--lf", "--quiet", path, ""}, "OUTPUT is an empty name"},
      {{"make", "--length", "40", "-", ""}, "OUTPUT is an empty name"},
  };
  for (const auto& c : cases) {
    const Outcome run = Records(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "");
    // The hint names the command only if it is a known one; with no command, or with verify, it
    // points to the general help.
    const std::string help =
        c.args.empty() || c.args[0] == "verify" ? "" : " " + std::string(c.args[0]);
    EXPECT_EQ(run.err, "lbcv-records: " + c.message + "\nTry 'lbcv-records" + help +
                           " --help' for more information.\n");
  }
  // After "--" a name that looks like an option is the file.
  EXPECT_EQ(Records({"check", "--", "--length"}).err,
            "lbcv-records: --length: No such file or directory\n");
}

TEST(RecordsCommandLine, HelpVersionAndUnreadableFiles) {
  Outcome run = Records({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, UsageText());
  EXPECT_EQ(run.out.substr(0, 27), "Usage: lbcv-records check F");
  // Read at a terminal of 80 columns, no line wraps.
  std::istringstream help(run.out);
  for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 80u) << line;
  // A command's --help is its own part: its usage, what it does and its options.
  run = Records({"check", "x", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, CommandUsageText(*FindCommand("check")));
  EXPECT_EQ(run.out.substr(0, 44), "Usage: lbcv-records check FILE [--length L]\n");
  EXPECT_EQ(run.out.find("--from"), std::string::npos);
  // Goes through the command table itself, so a command added there is held to the same rules
  // without a change here: its help must be part of the general text, and its own page must fit 80
  // columns.
  for (const CommandRow& command : Commands()) {
    const std::string text = CommandUsageText(command);
    EXPECT_NE(UsageText().find(command.help), std::string::npos) << command.name;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
  run = Records({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("lbcv-records ") + LBCV_VERSION + "\n");

  // A file that cannot be opened gives status 1, like a faulty one, but check tells it on standard
  // error and leaves standard output empty.
  run = Records({"check", "/nonexistent-lbcv/labels.rec"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "lbcv-records: /nonexistent-lbcv/labels.rec: No such file or directory\n");
}

}  // namespace
}  // namespace lbcv::cli
