// tape over the system-call seam: what a failed run leaves (nothing, and an
// earlier image unchanged), the refusals with their statuses, and a tape
// drive faked behind the seam.
#include "tape_commands/tape_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mtio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_io/exit_status.h"
#include "tests/files/files_test_support.h"
#include "tests/records/record_builder.h"
#include "tests/support/faulty_system.h"

namespace lbcv::tape {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and the helpers to fill, read and list it. Files() is
// how tests see that a refused or failed run left no image and no temporary file behind.
class TapeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("lbcv-tape-run-" + std::to_string(::getpid()));
    // A run that was killed never reached TearDown, and its process id can come round again; what
    // it left would upset the comparisons with Files().
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Put(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // A file that cannot be opened reads as an empty string, so a test that expects certain bytes
  // fails if the file is gone.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives names in no set order; sorted, they can be compared with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Options for an image `output` in the test's folder, with a fixed date. Labels and block size
  // keep their defaults until a test sets them.
  TapeOptions Options(std::vector<std::string> inputs, const std::string& output) {
    TapeOptions options;
    options.inputs = std::move(inputs);
    options.output = (folder_ / output).string();
    options.date = CalendarDate{2026, 12, 25};
    return options;
  }

  fs::path folder_;
};

TEST_F(TapeRunTest, AFullDiskLeavesTheEarlierImageAndNoOther) {
  const std::string records = Put("a.dat", test_support::MakeFile(400, 30));
  for (const std::string output : {"new.aws", "old.aws", "new.het"}) {
    // A build without zlib refuses the HET image before it writes.
    if (output == "new.het" && !CompressionAvailable(Compression::kZlib)) continue;
    // Only this turn has an earlier image to keep; the others check that no file appears under the
    // new name.
    if (output == "old.aws") Put(output, "the earlier image");
    test_support::FaultySystem system;
    // Room for 5,000 bytes, while the 400 records of 288 bytes make 115,200: the run fails partway
    // through the data.
    system.writeRoom = 5000;
    std::ostringstream err;
    // One record a block: compressed blocks of many records would fit the room.
    TapeOptions options = Options({records}, output);
    options.recordsPerBlock = 1;
    const Ending ending = RunTape(options, system, err);
    EXPECT_EQ(ending.exitStatus, command_io::kStatusInputOutput) << output;
    EXPECT_EQ(err.str(), "lbcv-records: " + (folder_ / output).string() +
                             ": write error: No space left on device\n");
    if (output == "old.aws") {
      EXPECT_EQ(Read((folder_ / output).string()), "the earlier image");
      // The whole folder is compared, so a temporary file left by this turn or by the new.aws turn
      // before it would show.
      EXPECT_EQ(Files(), (std::vector<std::string>{"a.dat", "old.aws"}));
    } else {
      EXPECT_FALSE(fs::exists(folder_ / output));
    }
  }
}

TEST_F(TapeRunTest, AFileThatIsNoRecordFileIsNamedWithItsFirstFaultyRecord) {
  std::string bad = test_support::MakeFile(3, 30);
  bad[288 + 2] = 'X';  // record 2's sequence number
  // The good file comes first, so the message has to name the file at fault and not just the first
  // input.
  const std::string good = Put("good.dat", test_support::MakeFile(2, 30));
  const std::string faulty = Put("bad.dat", bad);
  std::ostringstream err;
  const Ending ending = RunTape(Options({good, faulty}, "out.aws"), RealSystemCalls(), err);
  EXPECT_EQ(ending.exitStatus, command_io::kStatusFaulty);
  EXPECT_EQ(err.str().rfind("lbcv-records: " + faulty + ": record 2 at byte 288: ", 0), 0U)
      << err.str();
  // Neither out.aws nor a temporary file, though the first input was sound.
  EXPECT_EQ(Files(), (std::vector<std::string>{"bad.dat", "good.dat"}));
}

TEST_F(TapeRunTest, AnEmptyRecordFileIsRefusedOnAVolumeWithoutLabels) {
  const std::string records = Put("a.dat", test_support::MakeFile(2, 30));
  const std::string empty = Put("empty.dat", "");
  // The empty file stands between two data sets, where its tape mark would directly follow the one
  // that ends the first: two marks in a row end a volume, and the third data set would be lost.
  TapeOptions options = Options({records, empty, records}, "out.aws");
  options.labels = LabelChoice::kNone;
  std::ostringstream err;
  EXPECT_EQ(RunTape(options, RealSystemCalls(), err).exitStatus, command_io::kStatusUsage);
  EXPECT_EQ(err.str(), "lbcv-records: " + empty +
                           ": an empty record file cannot be a data set of a volume without "
                           "labels: its lone tape mark would end the volume\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.dat", "empty.dat"}));
  // With labels its data set is HDR1, HDR2 and tape marks: it stays.
  options.labels = LabelChoice::kIbm;
  // The same options but for the labels, so the labels alone decide. `err` still holds the first
  // run's message and is not compared again.
  EXPECT_EQ(RunTape(options, RealSystemCalls(), err).exitStatus, command_io::kStatusOk);
}

TEST_F(TapeRunTest, BlocksThatDoNotFitAreACommandLineError) {
  const std::string records = Put("a.dat", test_support::MakeFile(2, 30));  // 288 bytes a record
  // 228 x 288 = 65,664 is the first count past the limit, as 227 records make 65,376. A block of
  // 1,000 bytes falls between 3 records (864) and 4 (1,152).
  const struct {
    std::optional<std::int64_t> recordsPerBlock;
    std::optional<std::int64_t> blockSize;
    std::string message;
  } cases[] = {
      {228, std::nullopt,
       ": blocks of 228 records of 288 bytes are 65,664 bytes, more than the 65,535 a tape image "
       "holds\n"},
      {std::nullopt, 1000, ": --block-size 1,000 is not a multiple of its record size 288\n"},
  };
  for (const auto& c : cases) {
    TapeOptions options = Options({records}, "out.aws");
    options.recordsPerBlock = c.recordsPerBlock;
    options.blockSize = c.blockSize;
    std::ostringstream err;
    EXPECT_EQ(RunTape(options, RealSystemCalls(), err).exitStatus, command_io::kStatusUsage);
    EXPECT_EQ(err.str(), "lbcv-records: " + records + c.message);
    // The refusal comes with no image made, not with one cut short.
    EXPECT_FALSE(fs::exists(folder_ / "out.aws"));
  }
}

TEST_F(TapeRunTest, ARecordFileIsNotTheImage) {
  const std::string records = Put("a.dat", test_support::MakeFile(2, 30));
  // A hard link has another name but is the same file, so comparing the paths as text would not
  // find it.
  fs::create_hard_link(records, folder_ / "a.aws");
  std::ostringstream err;
  EXPECT_EQ(RunTape(Options({records}, "a.aws"), RealSystemCalls(), err).exitStatus,
            command_io::kStatusUsage);
  EXPECT_EQ(err.str(), "lbcv-records: " + records + " and " + (folder_ / "a.aws").string() +
                           " are the same file\n");
  // Writing the image would have replaced or overwritten the input, so the refusal has to come
  // before any output.
  EXPECT_EQ(Read(records), test_support::MakeFile(2, 30));
}

// What ANSI labels hold and IBM's do not: blocks over 32,760 bytes, names
// with national characters; the warnings of both; each with its status.
TEST_F(TapeRunTest, AnsiAndIbmLimitsAndWarnings) {
  // 100 x 368 = 36,800, so the rows with that block size put the whole file in one block, past
  // 32,760 but under the 65,535 of an image.
  const std::string records = Put("a.dat", test_support::MakeFile(100, 40));  // 368 bytes a record
  std::string eightBit = test_support::MakeFile(3, 40);
  // Byte 45 of the third record, at 736 + 45 = 781 in the file. The warning counts records from 1
  // and so says record 3.
  eightBit[368 * 2 + 45] = '\xE9';
  const std::string accented = Put("e.dat", eightBit);
  const std::string large =
      ": blocks of 36,800 bytes are longer than 32,760: the reading program "
      "needs the large-block interface\n";
  // Each row is one run. An empty `code` leaves the data code to follow the labels, an empty
  // `dataSet` gives no name, and `err` is the whole error output. The sizes are whole records:
  // 32,384 is 88 of them and 1,840 is 5, which stays under ANSI's 2,048 and so draws no length
  // warning.
  const struct {
    LabelChoice labels;
    std::optional<DataCode> code;
    std::optional<std::int64_t> blockSize;
    std::string dataSet;
    std::string file;
    int status;
    std::string err;
  } cases[] = {
      {LabelChoice::kAnsi, std::nullopt, 36800, "", records, command_io::kStatusUsage,
       "lbcv-records: " + records +
           ": blocks of 36,800 bytes are longer than the 32,760 that ANSI labelled volumes are "
           "read with: give shorter ones or IBM labels\n"},
      {LabelChoice::kIbm, std::nullopt, 36800, "", records, command_io::kStatusOk,
       "lbcv-records: warning: " + records + large},
      {LabelChoice::kNone, std::nullopt, 36800, "", records, command_io::kStatusOk,
       "lbcv-records: warning: " + records + large},
      {LabelChoice::kAnsi, std::nullopt, 32384, "", records, command_io::kStatusOk,
       "lbcv-records: warning: " + records +
           ": blocks of 32,384 bytes are longer than the 2,048 of ANSI label interchange\n"},
      {LabelChoice::kAnsi, std::nullopt, 1840, "ACME.#1", records, command_io::kStatusUsage,
       "lbcv-records: --data-set 'ACME.#1' holds #, which ANSI labels do not: A-Z, 0-9, blank and "
       "!\"%&'()*+,-./:;<=>?_ only\n"},
      {LabelChoice::kIbm, std::nullopt, 1840, "ACME.#1", records, command_io::kStatusOk, ""},
      {LabelChoice::kAnsi, std::nullopt, 1840, "", accented, command_io::kStatusOk,
       "lbcv-records: warning: " + accented +
           ": record 3 holds bytes over 0x7F, which the 7-bit ASCII of an ANSI volume does not "
           "have\n"},
      {LabelChoice::kAnsi, DataCode::kEbcdic, 1840, "", accented, command_io::kStatusOk, ""},
      {LabelChoice::kIbm, DataCode::kAscii, 1840, "", accented, command_io::kStatusOk, ""},
  };
  for (const auto& c : cases) {
    TapeOptions options = Options({c.file}, "out.aws");
    options.labels = c.labels;
    options.code = c.code;
    options.blockSize = c.blockSize;
    if (!c.dataSet.empty()) options.dataSets = {c.dataSet};
    // Quiet does not hold back warnings: the rows that expect one get it with this set.
    options.quiet = true;
    std::ostringstream err;
    EXPECT_EQ(RunTape(options, RealSystemCalls(), err).exitStatus, c.status) << c.err;
    EXPECT_EQ(err.str(), c.err);
    // A warning still makes the image; a refusal does not.
    EXPECT_EQ(fs::exists(folder_ / "out.aws"), c.status == command_io::kStatusOk) << c.err;
    // Clears the way for the next row, whose check would otherwise find this row's image. Removing
    // a file that is not there is no error.
    fs::remove(folder_ / "out.aws");
  }
}

// ANSI's EOF1 counts 999,999 blocks: the millionth is refused before it is
// written, and the volume is not made; IBM's counts on. One-record blocks of
// short records, to /dev/null, keep the million quick.
TEST_F(TapeRunTest, AnAnsiDataSetOfAMillionBlocksIsRefused) {
  {
    // The inner block closes the stream, which writes out its last buffered bytes before RunTape
    // reads the file.
    std::ofstream out(folder_ / "many.dat", std::ios::binary);
    for (int n = 1; n <= 1000000; ++n) out << test_support::MakeRecord(n, 1, {});
  }
  const std::string records = (folder_ / "many.dat").string();
  for (const LabelChoice labels : {LabelChoice::kAnsi, LabelChoice::kIbm, LabelChoice::kNone}) {
    // Options() puts its output in the test's folder, so "x" only fills the place until the next
    // line names the device.
    TapeOptions options = Options({records}, "x");
    options.output = "/dev/null";
    options.labels = labels;
    // One record a block makes 1,000,000 blocks, one more than EOF1's six digits can hold.
    options.recordsPerBlock = 1;
    options.quiet = true;
    std::ostringstream err;
    const Ending ending = RunTape(options, RealSystemCalls(), err);
    if (labels == LabelChoice::kAnsi) {
      EXPECT_EQ(ending.exitStatus, command_io::kStatusUsage);
      EXPECT_EQ(err.str(), "lbcv-records: " + records +
                               ": more than 999,999 blocks, which EOF1 cannot count on this "
                               "volume: give longer blocks or IBM labels\n");
    } else {
      // Without labels there is no EOF1 to run out of digits, so that volume is written like
      // IBM's.
      EXPECT_EQ(ending.exitStatus, command_io::kStatusOk) << err.str();
    }
  }
}

// A tape drive: a character device that answers MTIOCGET, whose requests and
// writes are noted in order.
class FakeDrive final : public SystemCalls {
 public:
  // `name` must be the very text of options.output, since Stat and Open know the drive by
  // comparing paths.
  explicit FakeDrive(std::string name) : name_(std::move(name)) {}
  int Stat(const char* path, struct stat& info) override {
    // Other paths, such as the record files, go to the real system, so the run reads its inputs as
    // usual.
    if (path != name_) return SystemCalls::Stat(path, info);
    info = {};
    // The file type is what marks the path as a device and not an image file to be made.
    info.st_mode = S_IFCHR | 0660;
    return 0;
  }
  int Open(const char* path, int flags, mode_t mode) override {
    // No file has the drive's name, so /dev/null stands in to give a real descriptor. The caller's
    // flags are dropped for it, as they are meant for the drive.
    return SystemCalls::Open(path == name_ ? "/dev/null" : path, path == name_ ? O_WRONLY : flags,
                             mode);
  }
  int Ioctl(int, unsigned long request, void* argument) override {
    // Success alone says that this is a tape; the status structure is left unfilled.
    if (request == MTIOCGET) return 0;
    // Errors come back as negative errno values, not as -1 with errno set.
    if (request != MTIOCTOP) return -ENOTTY;
    const auto* operation = static_cast<const struct mtop*>(argument);
    // A block size of 0 sets the drive to variable blocks, where each write makes one block of its
    // own length.
    if (operation->mt_op == MTSETBLK) {
      events.push_back("setblk " + std::to_string(operation->mt_count));
    } else if (operation->mt_op == MTWEOF) {
      events.push_back("weof " + std::to_string(operation->mt_count));
    } else {
      // Any other operation is noted by its number, so an unexpected rewind or the like makes the
      // comparison of events fail.
      events.push_back("op " + std::to_string(operation->mt_op));
    }
    return 0;
  }
  ssize_t Write(int, const void*, std::size_t count) override {
    // Only the length is kept, and the full count is returned, so the caller sees no short write.
    // The descriptor is not looked at: every write through the seam counts as the drive's.
    events.push_back("write " + std::to_string(count));
    return static_cast<ssize_t>(count);
  }
  // Requests and writes share one list, which lets a test check that the marks fall between the
  // right blocks.
  std::vector<std::string> events;

 private:
  std::string name_;
};

TEST_F(TapeRunTest, ATapeDriveGetsVariableBlocksOneWriteABlockAndMtweofMarks) {
  const std::string records = Put("a.dat", test_support::MakeFile(5, 30));
  TapeOptions options = Options({records}, "nst0");
  FakeDrive drive(options.output);
  options.recordsPerBlock = 2;
  std::ostringstream err;
  EXPECT_EQ(RunTape(options, drive, err).exitStatus, 0) << err.str();
  // VOL1, HDR1, HDR2 and a mark; five records of 288 bytes as 2, 2 and 1; a mark, EOF1, EOF2 and a
  // mark; then a second mark in a row, which ends the volume.
  EXPECT_EQ(drive.events,
            (std::vector<std::string>{"setblk 0", "write 80", "write 80", "write 80", "weof 1",
                                      "write 576", "write 576", "write 288", "weof 1", "write 80",
                                      "write 80", "weof 1", "weof 1"}));
}

// Without --records-per-block or --block-size a block holds the most records
// that fit 32,760 bytes, as z/OS chooses for tape.
TEST_F(TapeRunTest, DefaultBlocksAreTheMostRecordsThatFit32760Bytes) {
  // `data` holds just the data blocks; the labels and marks around them are the same for both rows
  // and are added in the loop.
  const struct {
    int count;
    int length;
    std::vector<std::string> data;
  } cases[] = {
      // 368-byte records: 89 a block (32,752 bytes), then the 11 left.
      {100, 40, {"write 32752", "write 4048"}},
      // 32,760 bytes exactly: 91 records of 360.
      {92, 39, {"write 32760", "write 360"}},
  };
  for (const auto& c : cases) {
    const std::string records = Put("a.dat", test_support::MakeFile(c.count, c.length));
    TapeOptions options = Options({records}, "nst0");
    FakeDrive drive(options.output);
    std::ostringstream err;
    EXPECT_EQ(RunTape(options, drive, err).exitStatus, 0) << err.str();
    std::vector<std::string> expected = {"setblk 0", "write 80", "write 80", "write 80", "weof 1"};
    expected.insert(expected.end(), c.data.begin(), c.data.end());
    // The tail of a volume with one data set: the mark after the data, EOF1 and EOF2, and the two
    // marks that end it.
    expected.insert(expected.end(), {"weof 1", "write 80", "write 80", "weof 1", "weof 1"});
    EXPECT_EQ(drive.events, expected) << c.length;
    // The second row's block is exactly 32,760 bytes and draws no large-block warning: the limit
    // itself is allowed.
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace lbcv::tape
