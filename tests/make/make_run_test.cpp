// lbcv-records make in-process: the records lbcv writes for the same input,
// the exact message and status of every input that cannot be converted, the
// input and output errors with their strerror texts, the refused same file,
// the copy that --length auto reads from a pipe, and the summary of --verbose.
#include "make/make_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/files/files_test_support.h"
#include "tests/support/faulty_system.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::make {
namespace {

using lbcv::test_support::Call;
using lbcv::test_support::FaultySystem;
using lbcv::test_support::ReadWholeFile;
using lbcv::test_support::ScratchDirectory;
using lbcv::test_support::WriteWholeFile;

// Label n: a name, a street and a town with a ZIP code, then five empty lines.
std::string Label(int n) {
  // The first of the six closing line ends finishes the town line and the other five are the empty
  // lines, which makes 8 lines a label. For n = 1 the longest line is "TOWN ST 10001", 13
  // characters.
  return "NAME " + std::to_string(n) + "\r\n" + std::to_string(n) + " MAIN ST\r\nTOWN ST " +
         std::to_string(10000 + n) + "\r\n\r\n\r\n\r\n\r\n\r\n";
}

// Numbering starts at 1 on each call, and a count of 0 gives no bytes. The result holds 8 lines
// for each label, which the line numbers in the expected messages are worked out from.
std::string Labels(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += Label(n);
  return bytes;
}

// A group of 8 lines: these, then empty ones.
std::string Group(std::vector<std::string> lines) {
  // Works on its own copy of the lines: resize fills up to 8 with empty strings, and would drop
  // any line after the eighth.
  lines.resize(8);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The bytes of one record for a given line length: 30 gives 40 + 8 * 31 = 288, and 4089 gives
// 32,760. One more, 4090, gives 32,768 and passes the limit of 32,767.
constexpr std::int64_t RecordLength(std::int64_t length) {
  return 40 + 8 * (length + 1);
}

// What a run leaves behind. The records are always read from out.dat, even when the run was told
// to write elsewhere, so a test can also see that out.dat was left alone.
struct Outcome {
  int status;
  std::string err;
  std::string records;
};

// GoogleTest builds a new fixture for each test, so in.prn and out.dat are shared by the runs
// within one test but not between tests.
class MakeTest : public ::testing::Test {
 protected:
  std::string In() const { return scratch_.File("in.prn"); }
  std::string Out() const { return scratch_.File("out.dat"); }

  // Takes the error text and out.dat only after RunMake has returned, so both show the finished
  // run. It also expects that no run asks to end by a signal.
  Outcome Make(MakeOptions options, SystemCalls& system) {
    std::ostringstream err;
    const Ending ending = RunMake(options, system, err);
    EXPECT_EQ(ending.signalNumber, 0);
    return {ending.exitStatus, err.str(), ReadWholeFile(Out())};
  }
  // make of in.prn into out.dat, with the real system.
  Outcome Make(std::optional<std::int32_t> length, bool lineEnds = false, bool verbose = false) {
    // The initializer goes by position: length, line ends, verbose, input, output. The LF setting
    // comes sixth and is left at its default here; the test of Unix files sets it.
    MakeOptions options{length, lineEnds, verbose, In(), Out()};
    return Make(options, RealSystemCalls());
  }

  ScratchDirectory scratch_;
};

// lbcv's own run over the same file, answered as a script answers it.
lbcv::test_support::RunResult Lbcv(const std::string& in, const std::string& out,
                                   std::optional<std::int32_t> length, bool debugMode) {
  std::vector<std::string> answers = {in, out};
  // A given length is answered with S and the number, an automatic one with A alone. An empty
  // answer follows either way, so the two scripts differ in length.
  if (length) {
    answers.insert(answers.end(), {"S", std::to_string(*length), ""});
  } else {
    answers.insert(answers.end(), {"A", ""});
  }
  return lbcv::test_support::RunWithAnswers(answers, debugMode);
}

TEST_F(MakeTest, WritesTheRecordsLbcvWrites) {
  using namespace std::string_literals;
  // The s suffix on the row with a NUL matters: it makes a std::string of the full length, where a
  // plain literal would be cut at the NUL. The octal \032 is the byte 26.
  const struct {
    const char* name;
    std::string bytes;
  } inputs[] = {
      {"labels", Labels(30)},
      {"a trailer in the 4th group", Labels(3) + "1,234 LABELS PRINTED\r\n" + Labels(2)},
      {"no labels", ""},
      {"LF, LF CR and NUL inside lines, 26 ends the data",
       "A\nB\r\nC\n\rD\0E\r\n\r\n\r\n\r\n\r\n\r\n"s + Label(2) + "\032" + Label(3)},
      {"a line longer than most", Labels(2) + Group({std::string(77, 'W')}) + Labels(1)},
      {"ends inside label 3", Labels(2) + "X\r\n"},
  };
  for (const auto& input : inputs) {
    for (const std::optional<std::int32_t> length : {std::optional<std::int32_t>(30), {}}) {
      for (const bool lineEnds : {false, true}) {
        SCOPED_TRACE(std::string(input.name) + (length ? ", length 30" : ", auto") +
                     (lineEnds ? ", line ends" : ""));
        WriteWholeFile(In(), input.bytes);
        // Both programs read the same in.prn but write to different files, so neither output can
        // stand in for the other. The line-ends choice of make is set against lbcv's debug mode.
        const auto lbcv = Lbcv(In(), scratch_.File("lbcv.dat"), length, lineEnds);
        const Outcome made = Make(length, lineEnds);
        // The records are compared after failed runs too: input that ends inside a label must
        // leave the same bytes as lbcv does. For the ending, only success against failure is
        // compared, not the number.
        EXPECT_EQ(made.records, ReadWholeFile(scratch_.File("lbcv.dat")));
        EXPECT_EQ(made.status == 0, lbcv.ending.exitStatus == 0) << made.err;
      }
    }
  }
}

TEST_F(MakeTest, TellsWhereAndWhyTheInputCannotBeConverted) {
  // One character more than the 32,766 that a line may have.
  const std::string tooLong(32767, 'L');
  const struct {
    const char* name;
    std::string bytes;
    std::optional<std::int32_t> length;
    std::string message;     // after the input's name
    std::int64_t records;    // kept in the output, each whole
    std::int32_t found = 0;  // the length that --length auto finds
  } cases[] = {
      {"an over-long line", Labels(154) + Group({"NAME", std::string(52, 'S')}), 40,
       "line 1,234 (label 155): 52 characters, longer than --length 40", 154},
      {"a file that ends inside a label", Labels(16) + "A\r\nB\r\nC\r\nD\r\nE", 40,
       "ends inside label 17, after line 133", 16},
      {"the same after the scan", Labels(16) + "A\r\nB\r\nC\r\nD\r\nE", std::nullopt,
       "ends inside label 17, after line 133", 16, 13},
      {"a trailer group cut short", Labels(1) + "C:\\LABELS\r\n", 40,
       "ends inside label 2, after line 9", 1},
      {"a line too long to read", Labels(1) + Group({"A", "B", tooLong}), 40,
       "line 11 (label 2): longer than 32,766 characters", 1},
      {"a line too long for the scan", Labels(1) + Group({"A", "B", tooLong}), std::nullopt,
       "line 11 (label 2): longer than 32,766 characters", 0},
      {"a number the ZIP search cannot read", Labels(2) + Group({"PRICE 2.5%"}), 40,
       "label 3 (lines 17-24): Type mismatch in the number that ends a line, where the ZIP "
       "code is looked for",
       2},
      {"records too long for the longest line", Labels(1) + Group({std::string(4090, 'W')}),
       std::nullopt,
       "label 1: lines of 4,090 characters make records longer than 32,767 characters (4,089 "
       "is the most)",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(In(), c.bytes);
    const Outcome made = Make(c.length);
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "lbcv-records: " + In() + ": " + c.message + "\n");
    // With no length given, the one the scan should find sets the record size: 13 gives 152 bytes,
    // so 16 records make 2,432. The cases that keep 0 records need no found length, as the product
    // is 0.
    EXPECT_EQ(static_cast<std::int64_t>(made.records.size()),
              c.records * RecordLength(c.length.value_or(c.found)));
  }
}

// A trailer group is never converted, so its lines set no limit: lbcv ends well.
TEST_F(MakeTest, ALongLineInTheTrailerGroupIsNoFault) {
  // The line is over 5,000 characters, far above the 4,089 that a converted label may have under
  // --length auto. The group is the whole file, so success comes with an empty output.
  WriteWholeFile(In(), Group({"C:\\LABELS\\LIST.DAT " + std::string(5000, 'T')}));
  const Outcome made = Make(std::nullopt);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.records, "");
}

TEST_F(MakeTest, InputAndOutputErrorsAreStatus3WithTheirStrerrorText) {
  const std::string dir = scratch_.File("dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  WriteWholeFile(In(), Labels(20));
  // A run without faults gives the reference bytes. The cases below expect all of them or a
  // prefix, cut at multiples of the 288-byte record.
  const std::string all = Make(30).records;
  const std::int64_t record = RecordLength(30);
  ASSERT_EQ(static_cast<std::int64_t>(all.size()), 20 * record);
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::string message;
    std::string kept;           // what out.dat holds after the run
    // This default is only a placeholder: no failure is set up while error is 0.
    Call call = Call::Statvfs;  // the call made to fail once, after `succeeding` of them
    int error = 0;              // with this errno; 0 for none
    int succeeding = 0;
    std::int64_t writeRoom = -1;
  };
  // The room of 3 * 288 + 100 = 964 bytes ends inside the fourth record, so the file is cut back
  // to 864 bytes, or stays at 964 when that cut fails. The counts of succeeding calls pick the
  // target: the first open and close pass and the second, on the output, fails; the second
  // ftruncate is the cut back. A failing read leaves the output empty, while a missing input
  // leaves OLD, so the input must be opened before the output is emptied.
  const Case cases[] = {
      {.name = "missing input",
       .input = scratch_.File("none.prn"),
       .output = Out(),
       .message = scratch_.File("none.prn") + ": No such file or directory",
       .kept = "OLD"},
      {.name = "input a directory",
       .input = dir,
       .output = Out(),
       .message = dir + ": Is a directory",
       .kept = "OLD"},
      {.name = "output in a missing directory",
       .input = In(),
       .output = scratch_.File("none/out.dat"),
       .message = scratch_.File("none/out.dat") + ": No such file or directory",
       .kept = "OLD"},
      {.name = "output a directory",
       .input = In(),
       .output = dir,
       .message = dir + ": Is a directory",
       .kept = "OLD"},
      {.name = "output refused",
       .input = In(),
       .output = Out(),
       .message = Out() + ": Permission denied",
       .kept = "OLD",
       .call = Call::Open,
       .error = EACCES,
       .succeeding = 1},
      {.name = "a full disk",
       .input = In(),
       .output = Out(),
       .message = Out() + ": write error: No space left on device\nlbcv-records: " + Out() +
                  ": holds 3 whole records",
       .kept = all.substr(0, 3 * record),
       .writeRoom = 3 * record + 100},
      {.name = "a full disk, and the cut back refused",
       .input = In(),
       .output = Out(),
       .message =
           Out() + ": write error: No space left on device\nlbcv-records: " + Out() +
           ": cannot be cut back to its last whole record: Input/output error\nlbcv-records: " +
           Out() + ": holds 3 whole records, then 100 bytes of a cut one",
       .kept = all.substr(0, 3 * record + 100),
       .call = Call::Ftruncate,
       .error = EIO,
       .succeeding = 1,
       .writeRoom = 3 * record + 100},
      {.name = "a file-size limit",
       .input = In(),
       .output = Out(),
       .message = Out() + ": write error: File too large\nlbcv-records: " + Out() +
                  ": holds 0 whole records",
       .kept = "",
       .call = Call::Write,
       .error = EFBIG},
      {.name = "a failing close",
       .input = In(),
       .output = Out(),
       .message = Out() + ": write error: Input/output error",
       .kept = all,
       .call = Call::Close,
       .error = EIO,
       .succeeding = 1},
      {.name = "a failing read",
       .input = In(),
       .output = Out(),
       .message = In() + ": read error: Input/output error",
       .kept = "",
       .call = Call::Read,
       .error = EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that OLD found afterwards proves the run never emptied or
    // replaced out.dat.
    WriteWholeFile(Out(), "OLD");
    FaultySystem system;
    if (c.error != 0) system.Fail(c.call, c.error, c.succeeding, 1);
    system.writeRoom = c.writeRoom;
    const Outcome made = Make({30, false, false, c.input, c.output}, system);
    EXPECT_EQ(made.status, 3);
    EXPECT_EQ(made.err, "lbcv-records: " + c.message + "\n");
    EXPECT_EQ(made.records, c.kept);
  }
}

// The output is never the input, however it is named; the input stays as it was.
TEST_F(MakeTest, TheInputUnderAnyNameIsRefusedAsTheOutput) {
  const std::string bytes = Labels(3);
  WriteWholeFile(In(), bytes);
  // The symbolic link, the hard link and the paths with dots all reach the same file, so comparing
  // the names as text would miss them. The directory sub has to exist for sub/../in.prn to
  // resolve.
  ASSERT_EQ(symlink(In().c_str(), scratch_.File("link.prn").c_str()), 0);
  ASSERT_EQ(link(In().c_str(), scratch_.File("hard.prn").c_str()), 0);
  ASSERT_EQ(mkdir(scratch_.File("sub").c_str(), 0755), 0);
  for (const std::string& name :
       {In(), scratch_.Path() + "/./in.prn", scratch_.File("sub/../in.prn"),
        scratch_.File("link.prn"), scratch_.File("hard.prn")}) {
    for (const std::optional<std::int32_t> length : {std::optional<std::int32_t>(30), {}}) {
      SCOPED_TRACE(name);
      std::ostringstream err;
      const Ending ending = RunMake({length, false, false, In(), name}, RealSystemCalls(), err);
      EXPECT_EQ(ending.exitStatus, 2);
      EXPECT_EQ(err.str(), "lbcv-records: " + In() + " and " + name + " are the same file\n");
      // Opening the input as an output could empty it before anything is read, so the refusal has
      // to come first. The bytes are checked after each name and length.
      EXPECT_EQ(ReadWholeFile(In()), bytes);
    }
  }
}

TEST_F(MakeTest, VerboseSummarisesLabelsRecordSizeAndTapeBlocks) {
  // The sizes are the record size times 2 to 13: 288 gives 576 up to 3,744. A trailer group is not
  // counted as a label, and an input without labels has record size 0 whatever the length. With
  // 32,760 the first row of sizes is 79 columns wide, so the last two go to a second row.
  const struct {
    std::string bytes;
    std::int32_t length;
    std::string summary;  // after the input's name; no line wider than 80 columns after it
  } cases[] = {
      {Labels(3), 30,
       "3 labels, record size 288\n"
       "  recommended block size 288; blocks of 2 to 13 records:\n"
       "  576 864 1,152 1,440 1,728 2,016 2,304 2,592 2,880 3,168 3,456 3,744\n"},
      {Labels(1) + Group({"1 LABELS PRINTED"}), 30,
       "1 label, record size 288\n"
       "  recommended block size 288; blocks of 2 to 13 records:\n"
       "  576 864 1,152 1,440 1,728 2,016 2,304 2,592 2,880 3,168 3,456 3,744\n"},
      {"", 30,
       "0 labels, record size 0\n"
       "  recommended block size 0; blocks of 2 to 13 records:\n"
       "  0 0 0 0 0 0 0 0 0 0 0 0\n"},
      {Labels(1104), 4089,
       "1,104 labels, record size 32,760\n"
       "  recommended block size 32,760; blocks of 2 to 13 records:\n"
       "  65,520 98,280 131,040 163,800 196,560 229,320 262,080 294,840 327,600 360,360\n"
       "  393,120 425,880\n"},
  };
  for (const auto& c : cases) {
    WriteWholeFile(In(), c.bytes);
    for (const bool lineEnds : {false, true}) {
      const Outcome made = Make(c.length, lineEnds, true);
      EXPECT_EQ(made.status, 0);
      EXPECT_EQ(made.err, "lbcv-records: " + In() + ": " + c.summary);
    }
    // The same input without verbose must leave the error stream empty.
    EXPECT_EQ(Make(c.length).err, "");
  }
}

// A Unix text file, its lines ended by LF alone: --lf gives the records lbcv
// gives for its CR LF twin; without it the faults it meets name --lf.
TEST_F(MakeTest, UnixTextFilesAreReadWithLfAndPointedToItWithout) {
  const auto lfAlone = [](std::string bytes) {
    // Erasing the CR puts its LF at the same position, and the search goes on from there. A CR
    // without an LF after it stays, as the third input below needs.
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos;) {
      bytes.erase(at, 1);
    }
    return bytes;
  };
  // In the last input the lone CR ends a line too: A, B and C with five empty lines make the 8
  // lines of one label.
  const struct {
    const char* name;
    std::string crLf;
  } inputs[] = {
      {"labels", Labels(30)},
      {"a trailer in the 4th group", Labels(3) + "1,234 LABELS PRINTED\r\n" + Labels(2)},
      {"a CR alone and CR LF among them", "A\rB\r\nC\r\n\r\n\r\n\r\n\r\n\r\n" + Labels(2)},
  };
  for (const auto& input : inputs) {
    for (const std::optional<std::int32_t> length : {std::optional<std::int32_t>(30), {}}) {
      SCOPED_TRACE(std::string(input.name) + (length ? ", length 30" : ", auto"));
      WriteWholeFile(In(), input.crLf);
      // lbcv has to run before in.prn is overwritten with the LF twin, as its records from the CR
      // LF text are the reference.
      ASSERT_EQ(Lbcv(In(), scratch_.File("lbcv.dat"), length, false).ending.exitStatus, 0);
      WriteWholeFile(In(), lfAlone(input.crLf));
      const Outcome made = Make({length, false, false, In(), Out(), true}, RealSystemCalls());
      EXPECT_EQ(made.status, 0) << made.err;
      EXPECT_EQ(made.records, ReadWholeFile(scratch_.File("lbcv.dat")));
    }
  }
  const std::string hint =
      "lbcv-records: " + In() + ": lines end in LF alone (a Unix text file): use --lf\n";
  // Without --lf an LF ends no line, so the whole file reads as a single line. Three labels are
  // short enough to reach the end of the file inside label 1; 2,000 labels pass 32,766 characters
  // first.
  const struct {
    const char* name;
    std::string bytes;
    std::string problem;  // the first line, after the input's name
  } faults[] = {
      {"a short Unix file", lfAlone(Labels(3)), "ends inside label 1, after line 1"},
      {"a long Unix file", lfAlone(Labels(2000)),
       "line 1 (label 1): longer than 32,766 characters"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    WriteWholeFile(In(), fault.bytes);
    const Outcome made = Make(30);
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "lbcv-records: " + In() + ": " + fault.problem + "\n" + hint);
  }
  // A CR LF file that ends inside a label has no LF to point to.
  WriteWholeFile(In(), Labels(2) + "X\r\n");
  EXPECT_EQ(Make(30).err, "lbcv-records: " + In() + ": ends inside label 3, after line 17\n");
}

// A pipe cannot be read twice: --length auto reads a copy of it, in TMPDIR,
// that no ending leaves behind; without TMPDIR the copy goes to /tmp.
TEST_F(MakeTest, AutoReadsAPipeFromACopyInTmpdir) {
  // The longest line, 4 + 50 = 54 characters, stands in the last group. The scan must therefore
  // reach the end of the input before the first record can be sized: 40 + 8 * 55 = 480 bytes.
  const std::string bytes = Labels(5) + Group({"ZED " + std::string(50, 'Z')});
  WriteWholeFile(In(), bytes);
  const Outcome fromFile = Make(std::nullopt);
  ASSERT_EQ(fromFile.status, 0);
  ASSERT_EQ(fromFile.records.size(), 6 * RecordLength(54));

  const std::string tmp = scratch_.File("tmp");
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  const std::map<std::string, std::string> environment = {{"TMPDIR", tmp}};
  const std::map<std::string, std::string> missing = {{"TMPDIR", scratch_.File("none")}};
  struct Case {
    const char* name;
    const std::map<std::string, std::string>* environment;
    int failWrite;  // fail this write call (1: the first), 0 for none
    int status;
    std::string message;
  };
  // PIPE stands for the pipe's name, which is known only once the pipe has been made inside the
  // loop.
  const Case cases[] = {
      {"TMPDIR", &environment, 0, 0, ""},
      {"TMPDIR missing", &missing, 0, 3,
       scratch_.File("none") + ": cannot make a temporary file: No such file or directory"},
      {"the copy finds the disk full", &environment, 1, 3,
       tmp + ": write error on the copy of PIPE: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The whole input is written before anything reads it, which works only while it fits in the
    // pipe's buffer; it is 290 bytes here. A much larger input would block this write.
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The reader sees the end of the data only when no write end is open, so without this close
    // the run would wait forever.
    close(ends[1]);
    // The name refers to a descriptor of this process, so the read end has to stay open until the
    // run is over.
    const std::string pipeName = "/dev/fd/" + std::to_string(ends[0]);
    FaultySystem system;
    system.environment = c.environment;
    // failWrite counts from 1 and Fail takes the calls that succeed before, so 1 becomes 0 and the
    // first write, the one to the copy, fails.
    if (c.failWrite != 0) system.Fail(Call::Write, ENOSPC, c.failWrite - 1, 1);
    // Removes the output of the run before, so that its records cannot pass for those of this
    // case.
    std::remove(Out().c_str());
    const Outcome made = Make({std::nullopt, false, false, pipeName, Out()}, system);
    close(ends[0]);
    EXPECT_EQ(made.status, c.status);
    std::string message = c.message;
    if (const auto at = message.find("PIPE"); at != std::string::npos) {
      message.replace(at, 4, pipeName);
    }
    EXPECT_EQ(made.err, message.empty() ? "" : "lbcv-records: " + message + "\n");
    EXPECT_EQ(made.records, c.status == 0 ? fromFile.records : "");
    // Checked after the failed copy as well as after success, since a leftover copy would stay in
    // this directory.
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
  }
}

}  // namespace
}  // namespace lbcv::make
