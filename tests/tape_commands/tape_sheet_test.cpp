// The sheet at both ends: what tape --sheet writes as it writes a volume and
// what tape-list prints from the image are the same sheet, line for line,
// but for what only the sending side knows (the serial being the default,
// the names in full), for every kind of volume tape makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command_io/exit_status.h"
#include "tape_commands/tape_reading.h"
#include "tape_commands/tape_run.h"
#include "tests/records/record_builder.h"
#include "tests/support/faulty_system.h"
#include "tests/support/scratch_directory.h"

namespace lbcv::tape {
namespace {

namespace fs = std::filesystem;

// Holds the files of one test in a scratch directory, under two views: scratch_ writes them and
// folder_ builds paths for images, sheets and links.
class TapeSheetTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    return scratch_.Write(name, bytes);
  }
  static std::string Read(const std::string& path) { return test_support::ReadWholeFile(path); }

  test_support::ScratchDirectory scratch_;
  // Members are initialised in the order they are declared, so this has to stay below scratch_,
  // whose path it copies.
  const fs::path folder_{scratch_.Path()};
};

// The lines of a sheet without those that only one end can know.
std::vector<std::string> Shared(const std::string& sheet) {
  std::vector<std::string> lines;
  std::istringstream in(sheet);
  // True while the lines belong to the list of data set names.
  bool names = false;
  for (std::string line; std::getline(in, line);) {
    // These lines are dropped wherever they stand: the serial's line says whether it was the
    // default, and the other tells that tape chose the block size, neither of which the image
    // records.
    if (line.starts_with("Serial ") || line.starts_with("BLKSIZE as tape chose it:")) continue;
    if (line.ends_with("#  Data set name")) names = true;
    // The heading switches the list on and is dropped with it; the blank line that ends the list
    // switches it off first and is kept. Of "#  Data set name", "1  ACME.X" and "", only the ""
    // remains.
    if (line.empty()) names = false;
    if (!names) lines.push_back(line);
  }
  return lines;
}

TEST_F(TapeSheetTest, TapeAndTapeListGiveTheSameSheet) {
  const std::string customers = Put("customers.dat", test_support::MakeFile(500, 40));
  const std::string prospects = Put("prospects.dat", test_support::MakeFile(37, 12, true));
  const std::string empty = Put("empty.dat", "");
  // Each row is one kind of volume, written and then listed. The empty file appears in labelled
  // rows only, since tape refuses it on a volume without labels. In the .het row 65,504 is 178
  // records of 368 bytes, so the 500 customers fill two blocks and leave 144 for a third.
  const struct {
    const char* what;
    LabelChoice labels;
    std::optional<DataCode> code;
    std::optional<std::int64_t> recordsPerBlock;
    std::optional<std::int64_t> blockSize;
    const char* image;
    std::vector<std::string> inputs;
  } cases[] = {
      {"IBM, blocked", LabelChoice::kIbm, {}, 10, {}, "a.aws", {customers, prospects, empty}},
      {"IBM, 65,504-byte blocks", LabelChoice::kIbm, {}, {}, 65504, "b.het", {customers}},
      {"IBM, ASCII data", LabelChoice::kIbm, DataCode::kAscii, 7, {}, "c.aws", {prospects, empty}},
      {"ANSI", LabelChoice::kAnsi, {}, 5, {}, "d.aws", {customers, empty}},
      {"ANSI, EBCDIC data", LabelChoice::kAnsi, DataCode::kEbcdic, 1, {}, "e.aws", {prospects}},
      {"no labels", LabelChoice::kNone, {}, 3, {}, "f.aws", {customers, prospects}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A .het image needs zlib; a build without it skips the row and runs the others.
    if (std::string(c.image).ends_with(".het") && !CompressionAvailable(Compression::kZlib)) {
      continue;
    }
    TapeOptions options;
    options.inputs = c.inputs;
    options.output = (folder_ / c.image).string();
    // Every row writes the same sent.txt, so the sheet read below is the one of the latest run.
    options.sheet = (folder_ / "sent.txt").string();
    options.date = CalendarDate{2026, 12, 25};
    options.labels = c.labels;
    options.code = c.code;
    options.recordsPerBlock = c.recordsPerBlock;
    options.blockSize = c.blockSize;
    options.owner = "ACME";
    for (std::size_t i = 1; i <= c.inputs.size(); ++i) {
      // One name for each input, numbered from 1. At 24 characters it is longer than the 17 that
      // HDR1 holds, so the image alone cannot give it back and the sending sheet is the only one
      // with the full name.
      options.dataSets.push_back("ACME.MAILING.LABELS.SET" + std::to_string(i));
    }
    options.quiet = true;
    test_support::FaultySystem system;
    std::ostringstream tapeErr;
    // ASSERT, since without a finished volume there is no pair of sheets to compare; it ends the
    // whole test and not just this row.
    ASSERT_EQ(RunTape(options, system, tapeErr).exitStatus, command_io::kStatusOk) << tapeErr.str();
    const std::string sent = Read(options.sheet);
    std::ostringstream listed;
    std::ostringstream listErr;
    ASSERT_EQ(RunTapeList(options.output, system, listed, listErr).exitStatus,
              command_io::kStatusOk)
        << listErr.str();
    // Both sheets are printed whole on a failure, because Shared() has taken lines out of what is
    // compared.
    EXPECT_EQ(Shared(sent), Shared(listed.str())) << sent << "\n" << listed.str();
    // What only tape knows.
    if (c.labels != LabelChoice::kNone) {
      EXPECT_NE(sent.find("\nSerial     LABELS, the default serial: no --volume was given\n"),
                std::string::npos)
          << sent;
      EXPECT_NE(sent.find("\n1  ACME.MAILING.LABELS.SET1\n"), std::string::npos) << sent;
      // The sheet from tape has the full names and so makes no mention of HDR1's.
      EXPECT_EQ(sent.find("HDR1's"), std::string::npos) << sent;
    }
  }
}

// The sheet written over a record file or the image would take its place:
// refused before anything is written, under any name of the file.
TEST_F(TapeSheetTest, ASheetOverTheImageOrARecordFileIsRefused) {
  const std::string records = Put("a.dat", test_support::MakeFile(30, 10));
  const std::string image = (folder_ / "a.aws").string();
  // Two more names for the record file: the symbolic link has to be followed to find it, while the
  // hard link is the same file under an equal name.
  fs::create_symlink(records, folder_ / "link.dat");
  fs::create_hard_link(records, folder_ / "hard.dat");
  // The image does not exist yet in these rows, so a sheet of that name cannot be matched as an
  // existing file; it gets a message of its own.
  const struct {
    std::string sheet;
    std::string message;
  } cases[] = {
      {records, records + " and " + records + " are the same file"},
      {image, "--sheet " + image + " is the image"},
      {(folder_ / "link.dat").string(),
       records + " and " + (folder_ / "link.dat").string() + " are the same file"},
      {(folder_ / "hard.dat").string(),
       records + " and " + (folder_ / "hard.dat").string() + " are the same file"},
  };
  for (const auto& c : cases) {
    TapeOptions options;
    options.inputs = {records};
    options.output = image;
    options.sheet = c.sheet;
    options.quiet = true;
    test_support::FaultySystem system;
    std::ostringstream err;
    EXPECT_EQ(RunTape(options, system, err).exitStatus, command_io::kStatusUsage) << c.sheet;
    EXPECT_EQ(err.str(), "lbcv-records: " + c.message + "\n");
    // The records are read after each refusal, as a sheet written through either link would have
    // changed them.
    EXPECT_EQ(Read(records), test_support::MakeFile(30, 10));
    EXPECT_FALSE(fs::exists(image)) << c.sheet;
  }
  // An image that is there, under another name.
  Put("a.aws", "the earlier image");
  // Now that the image exists, a link to it can be recognised as the same file, and the message is
  // the one for two names of a file.
  fs::create_symlink(image, folder_ / "image-link");
  TapeOptions options;
  options.inputs = {records};
  options.output = image;
  options.sheet = (folder_ / "image-link").string();
  options.quiet = true;
  test_support::FaultySystem system;
  std::ostringstream err;
  EXPECT_EQ(RunTape(options, system, err).exitStatus, command_io::kStatusUsage);
  EXPECT_EQ(err.str(), "lbcv-records: " + image + " and " + options.sheet + " are the same file\n");
  // Neither the sheet nor a new image took the place of the earlier one.
  EXPECT_EQ(Read(image), "the earlier image");
}

}  // namespace
}  // namespace lbcv::tape
