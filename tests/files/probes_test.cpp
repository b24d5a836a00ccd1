// The operating-system probes: drive letters, free space, the existence test
// and the colour display, with the system's answers set by the tests.
#include "files/probes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "tests/files/files_test_support.h"
#include "tests/support/faulty_system.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using test_support::Call;
using test_support::FaultySystem;
using test_support::RunAsUnprivileged;
using test_support::ScratchDirectory;
using test_support::WriteWholeFile;

// The start-up screen asks for the free space of the drive it names as current:
// that letter must reach the file system of the current directory.
TEST(Probes, CurrentDriveLetterNamesTheCurrentDirectorysFileSystem) {
  FaultySystem system;
  struct statvfs answer {};
  answer.f_bavail = 1'000;
  answer.f_frsize = 512;
  system.statvfsAnswer = answer;
  const std::string letter = CurrentDriveLetter();
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_EQ(DriveFreeBytes(letter, system), 512'000);
  EXPECT_EQ(DriveFreeBytes(letter, system), DriveFreeBytes("", system));
}

TEST(Probes, DriveFreeBytesKnowsOnlyTheCurrentDriveAndC) {
  FaultySystem system;
  struct statvfs answer {};
  answer.f_bavail = 3'000'000;  // 12 GB of 4 KiB fragments: more than 32 bits hold
  answer.f_bfree = 3'500'000;   // blocks kept for root are not free to the user
  answer.f_frsize = 4096;
  answer.f_bsize = 65536;
  system.statvfsAnswer = answer;
  const std::int64_t free = std::int64_t{3'000'000} * 4096;
  struct Case {
    std::string drive;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"", free},  {"C", free},    {"c", free}, {"C:", free}, {"c:\\labels", free}, {"@", free},
      {"`", free}, {"\xC3", free}, {"a", -1},   {"A", -1},    {"A:", -1},           {"B", -1},
      {"D", -1},   {"Z:\\x", -1},  {"1", -1},   {"3", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DriveFreeBytes(c.drive, system), c.expected) << "drive \"" << c.drive << "\"";
  }
  system.Fail(Call::Statvfs, EIO);
  EXPECT_EQ(DriveFreeBytes("C", system), -1);
  EXPECT_EQ(DriveFreeBytes("", system), -1);
}

TEST(Probes, DriveFreeBytesOfTheRealCurrentDirectory) {
  struct statvfs info {};
  ASSERT_EQ(statvfs(".", &info), 0);
  const auto expected = static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
  const std::int64_t measured = DriveFreeBytes("C");
  // Other programs write meanwhile: the same within a few MB, and never -1.
  EXPECT_GE(measured, 0);
  EXPECT_NEAR(static_cast<double>(measured), static_cast<double>(expected), 64.0 * 1024 * 1024);
  EXPECT_EQ(DriveFreeBytes("A"), -1);
}

TEST(Probes, FileExistsOnlyForARegularFileThatOpensForReading) {
  ScratchDirectory scratch;
  const std::string file = scratch.File("labels.prn");
  WriteWholeFile(file, "A\r\n");
  const std::string fifo = scratch.File("labels.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("labels.prn", scratch.File("link.prn").c_str()), 0);
  // Longer than 79 characters: the whole name counts.
  const std::string longName = scratch.File(std::string(120, 'L') + ".prn");
  WriteWholeFile(longName, "A\r\n");
  struct Case {
    std::string name;
    std::int16_t expected;
  };
  const Case cases[] = {
      {file, -1},
      {scratch.File("link.prn"), -1},
      {longName, -1},
      {longName.substr(0, 79), 0},
      {file + std::string("\0junk", 5), -1},
      {std::string("\0", 1) + file, 0},
      {scratch.File("missing.prn"), 0},
      {scratch.File("nodir/labels.prn"), 0},
      {scratch.Path(), 0},
      {fifo, 0},
      {"/dev/null", 0},
      {"", 0},
  };
  FaultySystem system;
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.name, system), c.expected) << c.name.substr(0, 100);
  }
  // Nothing is left open, and the FIFO was never opened (it would wait for a writer).
  EXPECT_EQ(system.Count(Call::Open), system.Count(Call::Close));
  EXPECT_EQ(system.Count(Call::Open), 4);
  system.Fail(Call::Open, EIO);
  EXPECT_EQ(FileExists(file, system), 0);
}

TEST(Probes, FileExistsIsFalseForAFileTheOperatorMayNotRead) {
  ScratchDirectory scratch;
  const std::string file = scratch.File("secret.prn");
  WriteWholeFile(file, "A\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(file.c_str(), 0, 0), 0);
  }
  const int status = RunAsUnprivileged([&] { return FileExists(file) == 0 ? 0 : 1; });
  EXPECT_EQ(status, 0);
}

TEST(Probes, ColourDisplayNeedsATerminalATypeAndNoNoColor) {
  struct Case {
    bool terminal;
    std::map<std::string, std::string> environment;
    std::int16_t expected;
  };
  const Case cases[] = {
      {true, {{"TERM", "xterm-256color"}}, -1},
      {true, {{"TERM", "linux"}, {"NO_COLOR", ""}}, -1},
      {true, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, 0},
      {true, {{"TERM", "dumb"}}, 0},
      {true, {{"TERM", ""}}, 0},
      {true, {}, 0},
      {false, {{"TERM", "xterm"}}, 0},
  };
  for (const Case& c : cases) {
    FaultySystem system;
    system.terminalAnswer = c.terminal;
    system.environment = &c.environment;
    EXPECT_EQ(IsColorDisplay(system), c.expected)
        << "terminal " << c.terminal << ", TERM "
        << (c.environment.count("TERM") ? c.environment.at("TERM") : "unset");
  }
}

}  // namespace
}  // namespace lbcv
