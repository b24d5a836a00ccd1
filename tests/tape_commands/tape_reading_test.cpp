// tape-list and tape-get on images that tape wrote: their statuses and exact
// messages, what an output that is not written whole leaves, and the label
// fields of a hostile image, which never reach the terminal as controls.
#include "tape_commands/tape_reading.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_io/exit_status.h"
#include "tape/code_page.h"
#include "tape_commands/tape_run.h"
#include "tests/records/record_builder.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::tape {
namespace {

using command_io::kStatusFaulty;
using command_io::kStatusInputOutput;
using command_io::kStatusOk;
using command_io::kStatusUsage;
using test_support::ScratchDirectory;

// What one command run gave: its Ending and the text it wrote to each stream. Get leaves `out`
// empty, since RunTapeGet takes no stream for it and puts the data set in a file.
struct Outcome {
  Ending ending;
  std::string out;
  std::string err;
};

// A volume of the record files `files` (name, bytes) in `scratch`.
std::string MakeVolume(const ScratchDirectory& scratch, const std::string& image,
                       const std::vector<std::pair<std::string, std::string>>& files,
                       LabelChoice labels = LabelChoice::kIbm) {
  TapeOptions options;
  // The order of `files` sets the data set numbers, counted from 1: with a.dat and b.dat, data set
  // 2 is b.dat.
  for (const auto& [name, bytes] : files) options.inputs.push_back(scratch.Write(name, bytes));
  options.output = scratch.File(image);
  options.labels = labels;
  // A fixed date, so that TapeList can compare the creation date as text.
  options.date = CalendarDate{2026, 12, 25};
  options.quiet = true;
  std::ostringstream err;
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function that
  // returns a string cannot do.
  EXPECT_EQ(RunTape(options, RealSystemCalls(), err).exitStatus, kStatusOk) << err.str();
  return options.output;
}

Outcome Get(const std::string& image, std::int64_t number, const std::string& output) {
  std::ostringstream err;
  const Ending ending = RunTapeGet(image, number, output, RealSystemCalls(), err);
  return {ending, "", err.str()};
}

Outcome List(const std::string& image) {
  std::ostringstream out;
  std::ostringstream err;
  const Ending ending = RunTapeList(image, RealSystemCalls(), out, err);
  return {ending, out.str(), err.str()};
}

TEST(TapeGet, StatusesAndMessages) {
  const ScratchDirectory scratch;
  const std::string first = test_support::MakeFile(3, 30);
  const std::string second = test_support::MakeFile(5, 20);
  const std::string image = MakeVolume(scratch, "vol.aws", {{"a.dat", first}, {"b.dat", second}});
  const std::string old = scratch.Write("old.dat", "the earlier file");

  Outcome run = Get(image, 2, scratch.File("got.dat"));
  EXPECT_EQ(run.ending.exitStatus, kStatusOk);
  EXPECT_EQ(run.err, "");
  // The records come back byte for byte, so the way to the image's code page and back loses
  // nothing.
  EXPECT_EQ(scratch.Read("got.dat"), second);

  // Each refusal and failure leaves the earlier file as it was.
  std::string damaged = scratch.Read("vol.aws");
  // The image ends with EOF1 and EOF2, 86 bytes each with their headers, and two tape marks of 6.
  // Cutting 100 bytes takes both marks, EOF2 and the last 2 bytes of EOF1: the records are all
  // there, and the data set must still be refused.
  damaged.resize(damaged.size() - 100);
  const std::string cut = scratch.Write("cut.aws", damaged);
  const struct {
    std::string image;
    std::int64_t number;
    std::string output;
    int status;
    // The message without the "lbcv-records: " before it and the newline after it, which the loop
    // adds.
    std::string message;
  } cases[] = {
      {image, 3, old, kStatusFaulty, image + ": no data set 3: the volume holds 2"},
      {scratch.File("none.aws"), 1, old, kStatusFaulty,
       scratch.File("none.aws") + ": No such file or directory"},
      {image, 1, image, kStatusUsage, image + " and " + image + " are the same file"},
      {image, 1, scratch.File("missing/x.dat"), kStatusInputOutput,
       "cannot create a temporary file in " + scratch.File("missing") +
           ": No such file or directory"},
  };
  for (const auto& c : cases) {
    run = Get(c.image, c.number, c.output);
    EXPECT_EQ(run.ending.exitStatus, c.status) << c.message;
    // The run ended with a status and not by a signal.
    EXPECT_EQ(run.ending.signalNumber, 0);
    EXPECT_EQ(run.err, "lbcv-records: " + c.message + "\n");
    EXPECT_EQ(scratch.Read("old.dat"), "the earlier file") << c.message;
  }
  run = Get(cut, 2, old);
  EXPECT_EQ(run.ending.exitStatus, kStatusFaulty);
  // rfind from position 0 can match only at the start, so this pins the program and file names and
  // leaves the rest of the message open.
  EXPECT_EQ(run.err.rfind("lbcv-records: " + cut + ": ", 0), 0U) << run.err;
  EXPECT_EQ(scratch.Read("old.dat"), "the earlier file");
  // `damaged` is 100 bytes shorter than the volume it was read from, so the sum is the first size:
  // vol.aws kept it even where a case named it as the output.
  EXPECT_EQ(scratch.Read("vol.aws").size(), damaged.size() + 100);
}

TEST(TapeList, StatusesAndMessages) {
  const ScratchDirectory scratch;
  const std::string image =
      MakeVolume(scratch, "vol.aws", {{"a.dat", test_support::MakeFile(3, 30)}});
  Outcome run = List(image);
  EXPECT_EQ(run.ending.exitStatus, kStatusOk);
  EXPECT_EQ(run.out.rfind("Transmittal sheet\nSerial     LABELS, ", 0), 0U) << run.out;
  // Three records of 288 bytes. The block size is 113 x 288 = 32,544, as 114 records would pass
  // 32,760, so all three fit in 1 block.
  EXPECT_NE(run.out.find("\n1  FB       288   32,544        3       1  2026-12-25  -        "
                         "IBM-037\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");

  run = List(scratch.File("none.aws"));
  EXPECT_EQ(run.ending.exitStatus, kStatusFaulty);
  EXPECT_EQ(run.err, "lbcv-records: " + scratch.File("none.aws") + ": No such file or directory\n");
  std::string damaged = scratch.Read("vol.aws");
  // Three bytes are half of the last tape mark's 6-byte header.
  damaged.resize(damaged.size() - 3);
  run = List(scratch.Write("cut.aws", damaged));
  EXPECT_EQ(run.ending.exitStatus, kStatusFaulty);
  EXPECT_EQ(run.err.rfind("lbcv-records: " + scratch.File("cut.aws") + ": ", 0), 0U) << run.err;
}

// An AWSTAPE block's data starts 6 bytes after its header; VOL1 is the
// first block, HDR1 the second.
constexpr std::size_t kVol1 = 6;
constexpr std::size_t kHdr1 = 6 + 80 + 6;

TEST(TapeList, LabelFieldsOfAHostileImageNeverDriveTheTerminal) {
  // xterm's OSC 0 (set the title), then ED 2 (clear the screen).
  const std::string hostile = "\x1b]0;X\a\x1b[2J";
  for (const LabelChoice labels : {LabelChoice::kIbm, LabelChoice::kAnsi}) {
    const ScratchDirectory scratch;
    MakeVolume(scratch, "vol.aws", {{"a.dat", test_support::MakeFile(1, 30)}}, labels);
    std::string bytes = scratch.Read("vol.aws");
    // The two sequences are 10 bytes, padded with 7 blanks to the 17 of a data set name. Each
    // replacement below is as long as what it replaces, so block headers and later offsets stay
    // true.
    const std::string padded = hostile + std::string(17 - hostile.size(), ' ');
    const std::string field =
        labels == LabelChoice::kIbm ? ToEbcdic(CodePage037(), padded) : padded;
    // Every field, each its own width: the serial, the owner, the data set
    // name, the record format.
    bytes.replace(kVol1 + 4, 6, field.substr(0, 6));
    // IBM's owner field starts at column 42 and is 10 wide; in ANSI's VOL1 the same bytes lie
    // inside the owner field of columns 38 to 51.
    bytes.replace(kVol1 + 41, 10, field.substr(0, 10));
    bytes.replace(kHdr1 + 4, 17, field);
    const std::size_t hdr2 = kHdr1 + 80 + 6;
    // The record format is one byte, so it gets the escape character alone.
    bytes[hdr2 + 4] = field[0];
    const Outcome run = List(scratch.Write("hostile.aws", bytes));
    for (const char c : run.out) {
      // The cast matters where char is signed: a byte such as 0xE9 would be negative and count as
      // a control.
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20)
          << "a control byte " << static_cast<int>(c) << " in:\n"
          << run.out;
    }
    // The name is still shown, with its control bytes spelled out as text.
    EXPECT_NE(run.out.find("\\x1b]0;X\\x07\\x1b[2J"), std::string::npos) << run.out;
    // Odd text in these fields is not damage: the volume still lists with status 0.
    EXPECT_EQ(run.ending.exitStatus, kStatusOk) << run.err;
  }
}

}  // namespace
}  // namespace lbcv::tape
