// The failures of the channels: every system error onto its failure, names and
// numbers refused, operations in the wrong mode, and refusals of the file
// permissions as an operator without privileges meets them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/channels.h"
#include "tests/files/files_test_support.h"
#include "tests/support/faulty_system.h"
#include "tests/support/line_text.h"
#include "tests/support/scratch_directory.h"

namespace lbcv {
namespace {

using test_support::Call;
using test_support::FailureOf;
using test_support::FailureStatus;
using test_support::FaultySystem;
using test_support::ReadLineText;
using test_support::ReadWholeFile;
using test_support::RunAsUnprivileged;
using test_support::ScratchDirectory;
using test_support::WriteWholeFile;

// Most tests here use just this pair of channels; a further number such as 3 serves as a second
// output channel or as one that is not open.
constexpr int kIn = ChannelTable::kInputChannel;
constexpr int kOut = ChannelTable::kOutputChannel;

using F = FailureCode;

// Where the injected error strikes.
enum class Step { OpenInput, StatOutput, OpenOutput, Read, Write, Close, Cut, Rewind };

// One row: `error` is the errno value injected at `step`, and `expected` is the failure that the
// channel operation must then report.
struct ErrorCase {
  Step step;
  int error;
  FailureCode expected;
};

// The same errno can map differently by step, so each pair needs its own row. ENOENT gives
// FileNotFound on opening an input, PathNotFound on opening an output and PathFileAccessError on a
// read; EINVAL gives FileNotFound on opening an input but PathFileAccessError on opening an
// output, reading, writing or closing.
const ErrorCase kErrorCases[] = {
    {Step::OpenInput, ENOENT, F::FileNotFound},
    {Step::OpenInput, ENOTDIR, F::PathNotFound},
    {Step::OpenInput, ELOOP, F::PathNotFound},
    {Step::OpenInput, EROFS, F::PermissionDenied},
    {Step::OpenInput, EAGAIN, F::PermissionDenied},
    {Step::OpenInput, ETXTBSY, F::PermissionDenied},
    {Step::OpenInput, EBUSY, F::PermissionDenied},
    {Step::OpenInput, EACCES, F::PathFileAccessError},
    {Step::OpenInput, EPERM, F::PathFileAccessError},
    {Step::OpenInput, EISDIR, F::PathFileAccessError},
    {Step::OpenInput, ENOSPC, F::DiskFull},
    {Step::OpenInput, EDQUOT, F::DiskFull},
    {Step::OpenInput, EFBIG, F::DiskFull},
    {Step::OpenInput, EIO, F::DeviceIOError},
    {Step::OpenInput, ENXIO, F::DeviceUnavailable},
    {Step::OpenInput, ENODEV, F::DeviceUnavailable},
    {Step::OpenInput, ENOMEDIUM, F::DiskNotReady},
    {Step::OpenInput, EMFILE, F::TooManyFiles},
    {Step::OpenInput, ENFILE, F::TooManyFiles},
    {Step::OpenInput, ENAMETOOLONG, F::BadFileName},
    {Step::OpenInput, EINVAL, F::FileNotFound},
    {Step::OpenInput, EOVERFLOW, F::FileNotFound},
    {Step::StatOutput, ELOOP, F::PathNotFound},
    {Step::StatOutput, ENOTDIR, F::PathNotFound},
    {Step::StatOutput, EACCES, F::PathFileAccessError},
    {Step::StatOutput, ENAMETOOLONG, F::BadFileName},
    {Step::StatOutput, EIO, F::DeviceIOError},
    {Step::OpenOutput, ENOENT, F::PathNotFound},
    {Step::OpenOutput, ENOTDIR, F::PathNotFound},
    {Step::OpenOutput, EROFS, F::PermissionDenied},
    {Step::OpenOutput, ETXTBSY, F::PermissionDenied},
    {Step::OpenOutput, EACCES, F::PathFileAccessError},
    {Step::OpenOutput, EISDIR, F::PathFileAccessError},
    {Step::OpenOutput, ENOSPC, F::DiskFull},
    {Step::OpenOutput, EDQUOT, F::DiskFull},
    {Step::OpenOutput, EIO, F::DeviceIOError},
    {Step::OpenOutput, ENXIO, F::DeviceUnavailable},
    {Step::OpenOutput, ENOMEDIUM, F::DiskNotReady},
    {Step::OpenOutput, EMFILE, F::TooManyFiles},
    {Step::OpenOutput, ENAMETOOLONG, F::BadFileName},
    {Step::OpenOutput, EINVAL, F::PathFileAccessError},
    {Step::Read, EIO, F::DeviceIOError},
    {Step::Read, EACCES, F::PathFileAccessError},
    {Step::Read, EAGAIN, F::PermissionDenied},
    {Step::Read, ENXIO, F::DeviceUnavailable},
    {Step::Read, ENOMEDIUM, F::DiskNotReady},
    {Step::Read, EISDIR, F::PathFileAccessError},
    {Step::Read, ENOENT, F::PathFileAccessError},
    {Step::Read, EINVAL, F::PathFileAccessError},
    {Step::Write, ENOSPC, F::DiskFull},
    {Step::Write, EDQUOT, F::DiskFull},
    {Step::Write, EFBIG, F::DiskFull},
    {Step::Write, EIO, F::DeviceIOError},
    {Step::Write, EROFS, F::PermissionDenied},
    {Step::Write, EAGAIN, F::PermissionDenied},
    {Step::Write, ENXIO, F::DeviceUnavailable},
    {Step::Write, EPERM, F::PathFileAccessError},
    {Step::Write, EPIPE, F::PathFileAccessError},
    {Step::Write, EINVAL, F::PathFileAccessError},
    {Step::Close, EIO, F::DeviceIOError},
    {Step::Close, ENOSPC, F::DiskFull},
    {Step::Close, EDQUOT, F::DiskFull},
    {Step::Close, EINVAL, F::PathFileAccessError},
    {Step::Cut, EIO, F::DeviceIOError},
    {Step::Cut, EROFS, F::PermissionDenied},
    {Step::Cut, EPERM, F::PathFileAccessError},
    {Step::Rewind, EIO, F::DeviceIOError},
    {Step::Rewind, ESPIPE, F::PathFileAccessError},
};

// Each row gets its own FaultySystem and ChannelTable, so neither an injected error nor a call
// count carries over to the next row. Only the two files in the scratch directory are shared.
TEST(ChannelFailure, SystemErrorsMapOntoTheFailureTable) {
  ScratchDirectory scratch;
  const std::string input = scratch.File("labels.prn");
  const std::string output = scratch.File("records.dat");
  WriteWholeFile(input, "A\r\nB\r\n");
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(std::string("step ") + std::to_string(static_cast<int>(c.step)) + ", errno " +
                 std::to_string(c.error));
    // An output left by an earlier row would be a file with old contents, which only the Cut row
    // wants. On the first row there is nothing to remove, and the result is ignored.
    unlink(output.c_str());
    FaultySystem system;
    ChannelTable channels(system);
    int channel = kIn;
    std::optional<FailureCode> failure;
    // The opening steps set the error before the call under test. The others open their channel
    // first and set the error afterwards, so that it strikes the later operation and not the
    // opening.
    switch (c.step) {
      case Step::OpenInput:
        system.Fail(Call::Open, c.error);
        failure = FailureOf([&] { channels.OpenForInput(input, kIn); });
        break;
      case Step::StatOutput:
        // Opening an output has to look at the name with Stat, and an error there must end the
        // opening instead of being passed over.
        system.Fail(Call::Stat, c.error);
        failure = FailureOf([&] { channels.OpenForOutput(output, kOut); });
        break;
      case Step::OpenOutput:
        system.Fail(Call::Open, c.error);
        failure = FailureOf([&] { channels.OpenForOutput(output, kOut); });
        break;
      case Step::Read:
        channels.OpenForInput(input, kIn);
        // The row holds only if the line still has to be fetched with a Read call after the
        // opening.
        system.Fail(Call::Read, c.error);
        failure = FailureOf([&] {
          std::string line;
          ReadLineText(channels, kIn, line);
        });
        break;
      case Step::Rewind:
        channels.OpenForInput(input, kIn);
        system.Fail(Call::Lseek, c.error);
        failure = FailureOf([&] { channels.Rewind(kIn); });
        break;
      case Step::Write:
      case Step::Close:
      case Step::Cut:
        // Write, Close and Cut share one sequence and differ only in the system call that fails.
        channel = kOut;
        // Only a file with old contents is cut before the first write.
        if (c.step == Step::Cut) WriteWholeFile(output, "OLD CONTENTS");
        channels.OpenForOutput(output, kOut);
        channels.WriteText(kOut, "RECORD", true);
        // The error is set after WriteText and expected from CloseChannel, so the record must
        // still be held in memory at this point. Closing cuts the old contents, writes the record
        // and closes the file, and a failure in any of these has to reach the caller.
        system.Fail(c.step == Step::Write   ? Call::Write
                    : c.step == Step::Close ? Call::Close
                                            : Call::Ftruncate,
                    c.error, 0, 1);
        failure = FailureOf([&] { channels.CloseChannel(kOut); });
        break;
    }
    // An empty optional never equals a code, so a row whose error was swallowed fails here as
    // well.
    EXPECT_EQ(failure, c.expected);
    // Whatever failed, the channel is not open afterwards and nothing is left open.
    EXPECT_EQ(FailureOf([&] { channels.ChannelLength(channel); }), F::BadFileNameOrNumber);
    // A refused Open is counted but gives no descriptor to close, so the comparison takes off one
    // for the two opening steps: for OpenInput, 1 - 1 = 0 closes. In the Close rows the failing
    // call itself is the one close that matches the one open, so it must not be repeated.
    EXPECT_EQ(system.Count(Call::Open) - (c.step == Step::OpenInput || c.step == Step::OpenOutput),
              system.Count(Call::Close));
  }
}

TEST(ChannelFailure, AReadErrorOnAtEndClosesTheChannel) {
  ScratchDirectory scratch;
  WriteWholeFile(scratch.File("labels.prn"), "A\r\nB\r\n");
  FaultySystem system;
  ChannelTable channels(system, 3);
  channels.OpenForInput(scratch.File("labels.prn"), kIn);
  std::string line;
  ReadLineText(channels, kIn, line);
  // The error can strike only if AtEnd must call Read again, so the first ReadLineText may not
  // have settled yet whether more text follows.
  system.Fail(Call::Read, EIO);
  EXPECT_EQ(FailureOf([&] { channels.AtEnd(kIn); }), F::DeviceIOError);
  // A second DeviceIOError would mean that the channel was still open; BadFileNameOrNumber is the
  // answer for a number with no open file.
  EXPECT_EQ(FailureOf([&] { channels.AtEnd(kIn); }), F::BadFileNameOrNumber);
}

// The errors that real file systems give for ordinary mistakes in a name.
TEST(ChannelFailure, NamesThatNameNothingUsable) {
  ScratchDirectory scratch;
  const std::string file = scratch.File("labels.prn");
  WriteWholeFile(file, "A\r\n");
  // The two links point at each other, so resolving either one ends in ELOOP.
  ASSERT_EQ(symlink("loop.b", scratch.File("loop.a").c_str()), 0);
  ASSERT_EQ(symlink("loop.a", scratch.File("loop.b").c_str()), 0);
  // The target is missing but its directory exists, so opening for output can create it through
  // the link. The next link points into a missing directory, where nothing can be created.
  ASSERT_EQ(symlink("absent.prn", scratch.File("dangling").c_str()), 0);
  ASSERT_EQ(symlink("nodir/x.dat", scratch.File("dangling-dir").c_str()), 0);
  // Here every added component is short and only the whole path exceeds the system's limit; the
  // 300-character name below breaks the limit on a single component instead.
  std::string tooLongPath = scratch.Path();
  while (tooLongPath.size() < 5000) tooLongPath += "/d";
  const std::string longComponent = scratch.File(std::string(300, 'n'));
  struct Case {
    std::string name;
    FailureCode input;
    FailureCode output;
  };
  // The system answers ENOENT for both missing.prn and nodir/x.prn, yet the input side must tell
  // them apart: FileNotFound where the directory exists, PathNotFound where it does not. For
  // dangling-dir the link's own directory exists, so the input gives FileNotFound, while the
  // output cannot be created and gives PathNotFound.
  const Case cases[] = {
      {scratch.File("missing.prn"), F::FileNotFound, F::FileAlreadyOpen},
      {scratch.File("nodir/x.prn"), F::PathNotFound, F::PathNotFound},
      {file + "/x.prn", F::PathNotFound, F::PathNotFound},
      {scratch.File("loop.a"), F::PathNotFound, F::PathNotFound},
      {scratch.File("dangling"), F::FileNotFound, F::FileAlreadyOpen},
      {scratch.File("dangling-dir"), F::FileNotFound, F::PathNotFound},
      {scratch.Path(), F::PathFileAccessError, F::PathFileAccessError},
      {longComponent, F::BadFileName, F::BadFileName},
      {tooLongPath, F::BadFileName, F::BadFileName},
  };
  for (const Case& c : cases) {
    // Shortened because one of the names is about 5,000 characters long.
    SCOPED_TRACE(c.name.substr(0, 120));
    ChannelTable channels(RealSystemCalls());
    // The input side must come first: the output side creates missing.prn and the target of
    // dangling, after which FileNotFound could no longer occur.
    EXPECT_EQ(FailureOf([&] { channels.OpenForInput(c.name, kIn); }), c.input);
    // The output side: opening works where the name can be created (then the
    // same name on a second channel is the same file).
    const auto output = FailureOf([&] {
      // In a fresh table nothing holds the name yet, so FileAlreadyOpen can only come from the
      // second opening and proves that the first one worked.
      channels.OpenForOutput(c.name, kOut);
      channels.OpenForOutput(c.name, 3);
    });
    EXPECT_EQ(output, c.output);
  }
}

// Names are used as typed: only an empty one, a control character and the
// system's own limits are refused; the DOS name rules do not apply.
TEST(ChannelFailure, NameAndNumberRules) {
  ScratchDirectory scratch;
  ChannelTable channels(RealSystemCalls());
  // An empty `expected` means that the name must be accepted, first for output and then for input.
  struct Case {
    std::string name;
    int channel;
    std::optional<FailureCode> expected;
  };
  // Channel numbers run from 1 to 255, so 0, 256 and -1 are refused and 255 works. The literals
  // are split after \x01 and \x1F because a hex escape would take the following b as another
  // digit, and the name with a NUL needs its explicit length or it would end there. Byte 0x7F and
  // bytes above it are accepted.
  const Case cases[] = {
      {"", kOut, F::BadFileNameOrNumber},
      {scratch.File("ok.dat"), 0, F::BadFileNameOrNumber},
      {scratch.File("ok.dat"), 256, F::BadFileNameOrNumber},
      {scratch.File("ok.dat"), -1, F::BadFileNameOrNumber},
      {scratch.File("a\x01"
                    "b"),
       kOut, F::BadFileName},
      {scratch.File("a\x1F"
                    "b"),
       kOut, F::BadFileName},
      {scratch.File("a\nb"), kOut, F::BadFileName},
      {scratch.File("a\tb"), kOut, F::BadFileName},
      {scratch.File(std::string("a\0b", 3)), kOut, F::BadFileName},
      {scratch.File("C:odd, \"quoted\" <name>*?|+;=[]\x7F\xC3\xA9.dat"), kOut, std::nullopt},
      {scratch.File(std::string(255, 'x')), 255, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " on " + std::to_string(c.channel));
    EXPECT_EQ(FailureOf([&] { channels.OpenForOutput(c.name, c.channel); }), c.expected);
    if (!c.expected) {
      // Frees the number, which the opening for input below uses again.
      channels.CloseChannel(c.channel);
      struct stat info {};
      EXPECT_EQ(stat(c.name.c_str(), &info), 0) << "created under exactly that name";
    }
    EXPECT_EQ(FailureOf([&] { channels.OpenForInput(c.name, c.channel); }),
              c.expected ? c.expected : std::nullopt);
    // Runs for refused rows too: closing a number that is not open, or is out of range, is no
    // failure.
    channels.CloseChannel(c.channel);
  }
  EXPECT_EQ(FailureOf([&] { channels.OpenForInput("", kIn); }), F::BadFileNameOrNumber);
}

TEST(ChannelFailure, OperationsInTheWrongModeOrOnAClosedNumber) {
  ScratchDirectory scratch;
  WriteWholeFile(scratch.File("labels.prn"), "A\r\n");
  ChannelTable channels(RealSystemCalls());
  channels.OpenForInput(scratch.File("labels.prn"), kIn);
  channels.OpenForOutput(scratch.File("records.dat"), kOut);
  std::string line;
  // Reading from an output channel counts as being past its end, unlike the other operations in
  // the wrong mode, which give BadFileMode.
  EXPECT_EQ(FailureOf([&] { ReadLineText(channels, kOut, line); }), F::InputPastEndOfFile);
  EXPECT_EQ(FailureOf([&] { channels.AtEnd(kOut); }), F::BadFileMode);
  EXPECT_EQ(FailureOf([&] { channels.Rewind(kOut); }), F::BadFileMode);
  EXPECT_EQ(FailureOf([&] { channels.WriteText(kIn, "x", false); }), F::BadFileMode);
  EXPECT_EQ(FailureOf([&] { channels.ReserveText(kIn, 1); }), F::BadFileMode);
  // FileAlreadyOpen also covers a channel number in use, whatever the name: the next check asks
  // for a different file and gets the same answer.
  EXPECT_EQ(FailureOf([&] { channels.OpenForInput(scratch.File("labels.prn"), kIn); }),
            F::FileAlreadyOpen);
  EXPECT_EQ(FailureOf([&] { channels.OpenForOutput(scratch.File("other.dat"), kOut); }),
            F::FileAlreadyOpen);
  // 3 and 255 are valid numbers with nothing open, while 0, 256 and -5 lie outside the range; both
  // kinds must answer alike.
  for (int channel : {0, 3, 255, 256, -5}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(FailureOf([&] { ReadLineText(channels, channel, line); }), F::BadFileNameOrNumber);
    EXPECT_EQ(FailureOf([&] { channels.AtEnd(channel); }), F::BadFileNameOrNumber);
    EXPECT_EQ(FailureOf([&] { channels.ChannelLength(channel); }), F::BadFileNameOrNumber);
    EXPECT_EQ(FailureOf([&] { channels.WriteText(channel, "x", false); }), F::BadFileNameOrNumber);
    EXPECT_EQ(FailureOf([&] { channels.ReserveText(channel, 1); }), F::BadFileNameOrNumber);
    EXPECT_EQ(FailureOf([&] { channels.Rewind(channel); }), F::BadFileNameOrNumber);
    EXPECT_EQ(FailureOf([&] { channels.CloseChannel(channel); }), std::nullopt);
  }
  // The mode failures left both channels working.
  ReadLineText(channels, kIn, line);
  // Still the first line, so none of the refused operations moved the reading position.
  EXPECT_EQ(line, "A");
  channels.WriteText(kOut, "R", false);
  // Just the one byte of "R": the refused openings and reads added nothing to the output.
  EXPECT_EQ(channels.ChannelLength(kOut), 1);
}

// As an operator without privileges: what the permissions refuse, and the
// refused files left as they were. Run as "nobody" when the tests run as root.
TEST(ChannelFailure, PermissionRefusals) {
  ScratchDirectory scratch;
  const std::string readOnly = scratch.File("readonly.dat");
  // The contents go in before the mode is lowered, since without privileges even the owner could
  // not write the file afterwards.
  WriteWholeFile(readOnly, "KEEP");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const std::string unreadable = scratch.File("secret.prn");
  WriteWholeFile(unreadable, "A\r\n");
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  const std::string lockedDirectory = scratch.File("locked");
  ASSERT_EQ(mkdir(lockedDirectory.c_str(), 0555), 0);
  const std::string closedDirectory = scratch.File("closed");
  // Starts out accessible so that in.prn can be placed inside; the mode drops to 0 only after
  // that.
  ASSERT_EQ(mkdir(closedDirectory.c_str(), 0700), 0);
  WriteWholeFile(closedDirectory + "/in.prn", "A\r\n");
  ASSERT_EQ(chmod(closedDirectory.c_str(), 0), 0);
  // With root as owner and group, the unprivileged user is judged by the permission bits for
  // others, which lack the needed right in all four entries.
  if (geteuid() == 0) {
    for (const std::string& path : {readOnly, unreadable, lockedDirectory, closedDirectory}) {
      ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    }
  }
  struct Case {
    std::string name;
    bool output;
    FailureCode expected;
  };
  // The right that is missing differs: writing the file, adding an entry to the directory, reading
  // the file, and for the last two entering the directory at all, even though in.prn exists.
  const Case cases[] = {
      {readOnly, true, F::PathFileAccessError},
      {lockedDirectory + "/new.dat", true, F::PathFileAccessError},
      {unreadable, false, F::PathFileAccessError},
      {closedDirectory + "/in.prn", false, F::PathFileAccessError},
      {closedDirectory + "/out.dat", true, F::PathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is built and used inside the lambda, so that the files are opened with the reduced
    // rights. The failure comes back as a plain number, which is compared with the number of the
    // expected code.
    const int status = RunAsUnprivileged([&] {
      ChannelTable channels(RealSystemCalls());
      return FailureStatus([&] {
        if (c.output) {
          channels.OpenForOutput(c.name, kOut);
        } else {
          channels.OpenForInput(c.name, kIn);
        }
      });
    });
    EXPECT_EQ(status, static_cast<int>(c.expected));
  }
  // Without access to the directory, an operator without privileges would see the last stat fail
  // whether or not out.dat existed, and the check would prove nothing.
  ASSERT_EQ(chmod(closedDirectory.c_str(), 0700), 0);
  // The refused opening for output must not have emptied the file.
  EXPECT_EQ(ReadWholeFile(readOnly), "KEEP");
  struct stat info {};
  EXPECT_NE(stat((lockedDirectory + "/new.dat").c_str(), &info), 0);
  EXPECT_NE(stat((closedDirectory + "/out.dat").c_str(), &info), 0);
}

}  // namespace
}  // namespace lbcv
