// Whole runs in-process, answered as a script would answer: what the output
// file holds, what the final screen shows, and how the run ends.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using test_support::PrintFile;
using test_support::RunResult;
using test_support::RunWithAnswers;
using test_support::ScratchDirectory;

std::string Spaces(std::size_t count) {
  return std::string(count, ' ');
}

// The record of the worked example: MaxLineLength 30, label 1 with three lines.
std::string WorkedExampleRecord() {
  // The literal is split after \x1e because a hex escape takes all hex digits that follow it;
  // written in one piece, the 0 would become part of the escape.
  std::string record =
      "\x1e"
      "0" +
      Spaces(8) + "1" + "62704" + Spaces(5) + "000000" + Spaces(13);
  // The list holds plain character pointers. Making each one a std::string gives the + and the
  // size() used below.
  for (const std::string line :
       {"JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704", "", "", "", "", ""}) {
    // Each pass adds 31 characters, so eight of them after the 40 of the header give 288.
    record += '\x1d' + line + Spaces(30 - line.size());
  }
  return record;
}

const std::vector<std::string> kWorkedLabel = {
    "JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704", "", "", "", "", ""};

// Each label has eight lines: three with text and five empty. Changing a line by index therefore
// means (label - 1) * 8 + (line - 1).
std::vector<std::string> Labels(int count) {
  std::vector<std::string> lines;
  for (int label = 1; label <= count; ++label) {
    lines.push_back("NAME " + std::to_string(label));
    lines.push_back("STREET");
    // The remainder keeps the number at five digits for larger counts: label 10 gets 10000 and not
    // 100010.
    lines.push_back("TOWN ST 1000" + std::to_string(label % 10));
    for (int i = 0; i < 5; ++i) lines.push_back("");
  }
  return lines;
}

TEST(ProgramRun, SpecifiedLengthConvertsTheWorkedExample) {
  ScratchDirectory dir;
  dir.Write("in.prn", PrintFile(kWorkedLabel));
  // After the file names come the length choice, the length, and an empty answer that accepts it
  // and starts the conversion.
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "s", "30", ""});
  EXPECT_EQ(run.ending.exitStatus, 0);
  EXPECT_EQ(run.ending.signalNumber, 0);
  EXPECT_EQ(dir.Read("out.dat"), WorkedExampleRecord());
  EXPECT_EQ(run.Row(1), "Main Routine Module Executing ... Conversion Process Running");
  EXPECT_EQ(run.Row(7), "    Label:                  1");
  EXPECT_EQ(run.Row(9), "    Input Line:             8");
  EXPECT_EQ(run.Row(12), "    Percent Processed:   73.33%");  // 44 characters of 60 bytes
  // With a record of 288 characters, a block of one record is recommended. The multiples below run
  // down the columns: row 18 holds 2x, 6x and 10x, and row 21 ends with 13 * 288 = 3,744.
  EXPECT_EQ(run.Row(15), "    Fixed Record Size:         288   Recommended Block Size:    288");
  EXPECT_EQ(run.Row(17), "    Allowable Multiples for Block Size:");
  EXPECT_EQ(run.Row(18), Spaces(9) + "  2x =      576" + Spaces(5) + "  6x =    1,728" + Spaces(5) +
                             " 10x =    2,880");
  EXPECT_EQ(run.Row(21), Spaces(9) + "  5x =    1,440" + Spaces(5) + "  9x =    2,592" + Spaces(5) +
                             " 13x =    3,744");
  EXPECT_EQ(run.Row(23), "");
  EXPECT_EQ(run.cursorRow, 23);
  EXPECT_EQ(run.cursorColumn, 1);
  // No answer left over means that the program asked exactly as many questions as the test
  // foresaw.
  EXPECT_EQ(run.answersLeft, 0u);
}

// Labels are read eight plain lines at once where they lie whole in the input
// buffer, line by line where they do not or hold other line ends: the records
// and the final screen must not tell which way any label was read.
TEST(ProgramRun, EveryBlockSizeGivesTheSameRecordsAndScreen) {
  std::vector<std::string> lines = Labels(40);
  // A line feed alone does not end a line. If it did, all later lines would move down by one and
  // the count of 40 records checked below would not hold.
  lines[9] = "LF\nINSIDE";
  lines[20] = std::string(33, 'x');  // longer than a short copy
  // The explicit count of 12 is needed because a string built from the pointer alone would stop at
  // the first NUL.
  lines[31] = std::string("NUL\0DROPPED\0", 12);
  std::string bytes = PrintFile(lines);
  // Two lines ended by a bare CR, five empty ones and the "LABELS PRINTED" line make up group 41,
  // so it is a trailer and gives no record. One more line follows it, and the run must still end
  // with status 0.
  bytes += "LAST\rTWO\r" + PrintFile({"", "", "", "", "", "1 LABELS PRINTED", "C:\\X.DAT"});
  ScratchDirectory dir;
  dir.Write("in.prn", bytes);
  // Typed 40, or found: 33, the longest line.
  for (const auto& [way, length] : {std::pair{"S", 40u}, std::pair{"A", 33u}}) {
    std::vector<std::string> answers = {dir.File("in.prn"), dir.File("out.dat"), way};
    // The conversion to std::string makes this compare characters; comparing the two pointers
    // would compare addresses.
    if (std::string(way) == "S") answers.push_back("40");
    answers.push_back("");
    const RunResult expected = RunWithAnswers(answers);
    // The output is read now because the runs below write to the same file.
    const std::string records = dir.Read("out.dat");
    ASSERT_EQ(expected.ending.exitStatus, 0) << way;
    ASSERT_EQ(records.size(), 40u * (40 + 8 * (length + 1))) << way;
    // Block size 1 puts a block edge inside each CR LF pair, and the other sizes let the edges
    // fall at changing places within the labels.
    for (std::size_t blockSize : {1u, 7u, 64u, 100u, 333u}) {
      const RunResult run = RunWithAnswers(answers, false, blockSize);
      EXPECT_EQ(dir.Read("out.dat"), records) << way << ", block size " << blockSize;
      EXPECT_EQ(run.rows, expected.rows) << way << ", block size " << blockSize;
      EXPECT_EQ(run.cursorRow, expected.cursorRow) << way << ", block size " << blockSize;
    }
  }
}

TEST(ProgramRun, DebugModeEndsEveryRecordWithCrLf) {
  ScratchDirectory dir;
  std::vector<std::string> lines = kWorkedLabel;
  lines.insert(lines.end(), kWorkedLabel.begin(), kWorkedLabel.end());
  dir.Write("in.prn", PrintFile(lines));
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "S", "30", ""}, true);
  EXPECT_EQ(run.ending.exitStatus, 0);
  std::string second = WorkedExampleRecord();
  // Index 10 is position 11, the last character of the sequence field, and the only one in which
  // the two records differ.
  second[10] = '2';
  EXPECT_EQ(dir.Read("out.dat"), WorkedExampleRecord() + "\r\n" + second + "\r\n");
  // The CR LF is not counted in the record size, which stays 288. The first 34 characters end
  // right after that figure, so the block size is not compared.
  EXPECT_EQ(run.Row(15).substr(0, 34), "    Fixed Record Size:         288");
}

TEST(ProgramRun, LabelGroupsAndTheTrailerDecideWhatIsWritten) {
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::size_t records;
    std::string row7;
    std::string row9;
    bool endOfLabels;
  };
  std::vector<std::string> withTrailer = Labels(5);
  withTrailer[4 * 8 + 2] = "1,234 labels printed";
  std::vector<std::string> firstIsTrailer = Labels(2);
  firstIsTrailer[1] = "C:\\LABELS\\LIST.DAT";
  const std::vector<std::string> sixteen = Labels(2);
  const std::vector<std::string> twelve(sixteen.begin(), sixteen.begin() + 12);
  const Case cases[] = {
      {"16 lines", PrintFile(Labels(2)), 0, 2, "    Label:                  2",
       "    Input Line:            16", false},
      {"16 lines and a line end", PrintFile(Labels(2)) + "\r\n", 62, 2,
       "    Label:                  3", "    Input Line:            18", false},
      {"12 lines", PrintFile(twelve), 62, 1, "    Label:                  2",
       "    Input Line:            13", false},
      {"trailer in group 5", PrintFile(withTrailer), 0, 4, "    Label:                  5",
       "    Input Line:            40", true},
      {"trailer in group 1", PrintFile(firstIsTrailer), 0, 0, "    Label:                  1",
       "    Input Line:             8", true},
      {"empty file", "", 0, 0, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    dir.Write("in.prn", c.input);
    RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "S", "30", ""});
    EXPECT_EQ(run.ending.exitStatus, c.status);
    EXPECT_EQ(dir.Read("out.dat").size(), c.records * 288);
    EXPECT_EQ(run.Row(7), c.row7);
    EXPECT_EQ(run.Row(9), c.row9);
    // The find counts from 0, so the notice starts in screen column 40. If it is absent, find
    // gives npos, which differs from 39 and so matches false.
    EXPECT_EQ(run.Row(12).find("End of Label Information") == 39, c.endOfLabels) << run.Row(12);
    if (c.status == 62) {
      // The message goes on with an address, so only the text before it is searched for.
      EXPECT_NE(run.Row(11).find(
                    "Input past end of file in line No line number in module LBCV     at address "),
                std::string::npos);
    } else {
      // The record size is shown as 0 when the run ends without having written a record.
      EXPECT_EQ(run.Row(15).substr(0, 34), c.records == 0 ? "    Fixed Record Size:           0"
                                                          : "    Fixed Record Size:         288");
    }
  }
}

// The file has 16 * 25 = 400 characters and 16 * 2 = 32 bytes of line ends, so the display stops
// at 400 / 432 = 92.59% even though all of it was read.
TEST(ProgramRun, PercentageCountsCharactersButNotLineEnds) {
  ScratchDirectory dir;
  std::vector<std::string> lines(16, std::string(25, 'x'));  // 400 characters in 432 bytes
  for (std::size_t i = 2; i < 16; i += 8) lines[i] = std::string(20, 'y') + " 12345";
  // Twenty letters, a blank and five digits make 26 characters. Cutting them to 25 keeps the line
  // within the maximum typed below; at 26 the run would stop with status 1.
  for (std::size_t i = 2; i < 16; i += 8) lines[i].resize(25);
  dir.Write("in.prn", PrintFile(lines));
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "S", "25", ""});
  EXPECT_EQ(run.ending.exitStatus, 0);
  EXPECT_EQ(run.Row(12), "    Percent Processed:   92.59%");
}

// Records are written label by label, so the failure in label 3 leaves the two records before it
// in the file. Label 3 itself leaves nothing, although its first four lines fit.
TEST(ProgramRun, OverLongLineStopsWithBothLengthsAndKeepsEarlierRecords) {
  ScratchDirectory dir;
  std::vector<std::string> lines = Labels(4);
  lines[2 * 8 + 4] = std::string(31, 'L');  // line 5 of label 3, one character too long
  lines[0] = std::string(30, 'E');          // exactly MaxLineLength is accepted
  dir.Write("in.prn", PrintFile(lines));
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "S", "30", ""});
  EXPECT_EQ(run.ending.exitStatus, 1);
  EXPECT_EQ(dir.Read("out.dat").size(), 2u * 288);
  EXPECT_EQ(run.bells, 2);
  EXPECT_EQ(run.Row(14), "Your input line exceeded your maximum Line Length.");
  EXPECT_EQ(run.Row(15), "The Input Line was:   31");
  EXPECT_EQ(run.Row(16), "Your maximum was  :   30");
  // The prompt lands on row 18 over the tape block hint of the earlier records.
  EXPECT_EQ(run.Row(18).substr(0, 27), "Press <Enter> to exit . . .");
  EXPECT_EQ(run.Row(23), "");
}

// The scan has to read the whole file before the length is known, so the conversion reads it a
// second time from the start.
TEST(ProgramRun, AutosetFindsTheLongestLineAndStartsTheConversionAtLineOne) {
  ScratchDirectory dir;
  std::vector<std::string> lines = Labels(2);
  lines[9] = std::string(37, 'W');
  dir.Write("in.prn", PrintFile(lines));
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "a", ""});
  EXPECT_EQ(run.ending.exitStatus, 0);
  const std::string output = dir.Read("out.dat");
  ASSERT_EQ(output.size(), 2u * (40 + 8 * 38));
  // Offset 41 skips the 40 header characters and the first separator. Finding the first line there
  // shows that the second reading began at the top of the file.
  EXPECT_EQ(output.substr(41, 6), "NAME 1");
  EXPECT_EQ(run.Row(9), "    Input Line:            16");  // counted from 0 again
}

TEST(ProgramRun, AutosetScanShowsItsFiguresUntilTheOperatorQuits) {
  ScratchDirectory dir;
  dir.Write("in.prn", PrintFile(std::vector<std::string>(10, std::string(40, 'x'))));
  // The scan's figures stay on the screen only because the run is quit at this question; the
  // conversion would draw its own.
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "A", "quit"});
  EXPECT_EQ(run.ending.exitStatus, 0);
  EXPECT_EQ(run.Row(15), "    Determining Line Lengths ... Please Wait ...");
  EXPECT_EQ(run.Row(17), "    Line:" + Spaces(16) + "10" + Spaces(12) + "Label:         1");
  // Ten lines count as one label, since the ninth and tenth do not fill a second group of eight.
  // The figure below is 400 characters of 420 bytes, or 95.24%.
  EXPECT_EQ(run.Row(18), "    Processed:        95.24%" + Spaces(11) + "Max:          40");
  EXPECT_EQ(run.Row(20), "    Press <enter> to continue . . .quit");
  // The output file is created before the length is chosen, so quitting here leaves it behind
  // empty.
  EXPECT_TRUE(dir.Exists("out.dat"));
  EXPECT_EQ(dir.Read("out.dat"), "");
}

// Without a line end, 3 characters of 3 bytes make 100.00%, one digit more than the field holds.
// The figure is then shown in full with a % in front, and the Max column keeps its place.
TEST(ProgramRun, AutosetOfASingleLineWithoutLineEndOverflowsTheProcessedField) {
  ScratchDirectory dir;
  dir.Write("in.prn", "ABC");
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "A", "q"});
  EXPECT_EQ(run.Row(18), "    Processed:        %100.00%" + Spaces(9) + "Max:           3");
}

// A longest line of 0 found by the scan is accepted and gives records of 48 characters. A typed
// length of 0 leads to a quit question instead, as the tests below show.
TEST(ProgramRun, AutosetOfEmptyLinesGivesRecordsOfHeaderAndSeparators) {
  ScratchDirectory dir;
  dir.Write("in.prn", PrintFile(std::vector<std::string>(8, "")));
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "A", ""});
  EXPECT_EQ(run.ending.exitStatus, 0);
  EXPECT_EQ(dir.Read("out.dat"),
            "\x1e"
            "0" +
                Spaces(8) + "1" + Spaces(10) + "000000" + Spaces(13) + std::string(8, '\x1d'));
}

TEST(ProgramRun, QuitAnswersEndThroughFinishWithStatusZero) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // the file names are put in front where needed
    // When set, both file names go in front of the answers. The output dialog case gets only the
    // input name and the input dialog case none, because they quit before those names are given.
    bool namesBoth;
    // The output file exists only once its dialog has been answered, so quitting in either file
    // dialog must leave no file.
    bool outputExists;
  };
  const Case cases[] = {
      {"input dialog", {"", "y"}, false, false},    {"output dialog", {"", "Quit"}, false, false},
      {"first length question", {"q"}, true, true}, {"length 0", {"S", "none", "yes"}, true, true},
      {"after the scan", {"A", "Q"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    dir.Write("in.prn", PrintFile(kWorkedLabel));
    std::vector<std::string> answers;
    if (std::string(c.name) != "input dialog") answers.push_back(dir.File("in.prn"));
    if (c.namesBoth) answers.push_back(dir.File("out.dat"));
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    RunResult run = RunWithAnswers(answers);
    EXPECT_EQ(run.ending.exitStatus, 0);
    EXPECT_EQ(run.answersLeft, 0u);
    // Quitting leaves the screen as a finished conversion does, with row 23 blank and the cursor
    // on it.
    EXPECT_EQ(run.Row(23), "");
    EXPECT_EQ(run.cursorRow, 23);
    EXPECT_EQ(dir.Exists("out.dat"), c.outputExists);
    if (c.outputExists) {
      EXPECT_EQ(dir.Read("out.dat"), "");
    }
  }
}

// The typed length is rounded, with halves going to the even number: 21.5 gives 22, 20.5 gives 20
// and 0.5 gives 0. A 0 asks whether to quit. Any other length needs an empty answer or a yes to be
// accepted; after "nope" the 25 is dropped and 24 counts. The number is read from the front, so
// "30 columns" gives 30, and blanks inside it are skipped.
TEST(ProgramRun, LineLengthAnswersTable) {
  struct Case {
    std::vector<std::string> answers;  // after the two file names
    int status;
    std::int64_t recordLength;  // 0: no record expected
  };
  const Case cases[] = {
      {{"S", "12.6", ""}, 1, 0},            // 13: line 3 of the label is longer
      {{"S", "21.5", ""}, 0, 40 + 8 * 23},  // halves go to the even neighbour
      {{"S", "20.5", "y"}, 0, 40 + 8 * 21},
      {{"S", "0.4", "n", "S", "20", ""}, 0, 40 + 8 * 21},
      {{"S", "0.5", "", "s", "22", "Y"}, 0, 40 + 8 * 23},
      {{"AUTO", "s", "25", "nope", "S", "24", ""}, 0, 40 + 8 * 25},
      {{"S", "30 columns", ""}, 0, 288},
      {{"S", "3 0", ""}, 0, 288},
      {{"S", "4E1", ""}, 0, 40 + 8 * 41},
      {{"S", "2147483648"}, 6, 0},
      {{"S", "2147483647", ""}, 6, 0},  // accepted; its pad count overflows
      {{"S", "-5", ""}, 1, 0},          // accepted; line 1 is already too long
      {{"S", "72 columns", ""}, 0, 40 + 8 * 73},
      {{"S", "13.5", ""}, 1, 0},  // 14: line 3 is longer
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.Write("in.prn", PrintFile(kWorkedLabel));
    std::vector<std::string> answers = {dir.File("in.prn"), dir.File("out.dat")};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    RunResult run = RunWithAnswers(answers);
    // Index 1 exists in every row, since the shortest one has two answers. It is the typed length
    // in all rows but the one starting with "AUTO".
    SCOPED_TRACE(c.answers[1]);
    EXPECT_EQ(run.ending.exitStatus, c.status);
    // The runs that fail do so at the latest on label 1, so their output file is empty and the
    // expected 0 holds.
    EXPECT_EQ(static_cast<std::int64_t>(dir.Read("out.dat").size()), c.recordLength);
    EXPECT_EQ(run.answersLeft, 0u);
  }
}

TEST(ProgramRun, FileDialogsRefuseMissingAndEqualNames) {
  ScratchDirectory dir;
  dir.Write("in.prn", PrintFile(kWorkedLabel));
  // The input's own name is offered as output and must be refused before it is opened: opening an
  // existing output file empties it, which would wipe out the labels.
  RunResult run = RunWithAnswers({dir.File("missing.prn"), dir.File("in.prn"), dir.File("in.prn"),
                                  "", "n", dir.File("out.dat"), "q"});
  EXPECT_EQ(run.ending.exitStatus, 0);
  EXPECT_EQ(run.bells, 3);  // missing file, same name, empty answer
  EXPECT_EQ(run.answersLeft, 0u);
  EXPECT_EQ(dir.Read("out.dat"), "");
}

}  // namespace
}  // namespace lbcv

namespace lbcv {
namespace {

TEST(ProgramRun, OutputDialogShowsTheDriveOfANameWithAColonSecond) {
  ScratchDirectory dir;
  dir.Write("in.prn", PrintFile(kWorkedLabel));
  // Drive A does not exist here: its free space is -1, below any file size,
  // and the directory of the name does not exist either.
  RunResult run = RunWithAnswers({dir.File("in.prn"), "A:/no/such/dir/out.dat"});
  // Too little free space only brings a notice. The run goes on to open the file, and the missing
  // directory is what ends it with status 76.
  EXPECT_EQ(run.ending.exitStatus, 76);
  EXPECT_EQ(run.Row(9), "    A:   has         -1 bytes free");
  EXPECT_EQ(run.Row(10), "    There is not enough free space on the specified drive.");
  EXPECT_NE(
      run.Row(12).find("Path not found in line No line number in module LBCV     at address "),
      std::string::npos);
  EXPECT_EQ(run.bells, 1);
}

TEST(ProgramRun, OutputDialogEmptiesAnExistingFileWithoutAQuestion) {
  ScratchDirectory dir;
  dir.Write("in.prn", PrintFile(kWorkedLabel));
  dir.Write("out.dat", std::string(10'000, 'x'));  // an existing file is emptied
  // The q directly follows the file name. A question about the existing file would take it as its
  // answer, and the line-length prompt checked below would not show it.
  RunResult run = RunWithAnswers({dir.File("in.prn"), dir.File("out.dat"), "q"});
  EXPECT_EQ(run.ending.exitStatus, 0);
  EXPECT_EQ(dir.Read("out.dat"), "");
  // The line-length dialog follows at once, on a cleared screen.
  EXPECT_EQ(run.Row(4),
            "Do you wish to (S)pecify the length or (A)utoset the length?  (S or A):  q");
}

TEST(ProgramRun, InputDialogAsksAgainAfterAMissingFileAndAnEmptyAnswer) {
  ScratchDirectory dir;
  // An empty file is accepted as input: the dialog refuses a missing file, not one without
  // content.
  dir.Write("in.prn", "");
  // A missing name, an empty answer not quitting, then the file; the output
  // dialog is quit so that the input dialog's rows stay on the screen.
  RunResult run = RunWithAnswers({dir.File("missing.prn"), "", "no", dir.File("in.prn"), "", "Y"});
  EXPECT_EQ(run.ending.exitStatus, 0);
  // Only the fixed words at the start of the row are compared, because what follows them depends
  // on the machine.
  EXPECT_EQ(run.Row(3).substr(0, 32), "    C: is the current Drive with");
  EXPECT_EQ(run.Row(6), "");  // the message and the quit question were blanked
  EXPECT_EQ(run.Row(9), "    Quit?  Y");
}

}  // namespace
}  // namespace lbcv
