// Closed standard streams opened on /dev/null before anything else is: each
// closed one takes its own number back, open ones stay as they were, and
// each way of opening gives the stream its promised behaviour.
#include "posix/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/child_process.h"

namespace lbcv {
namespace {

using test_support::ChildFailure;
using test_support::ExitStatusInChild;

// In a child: 0 and 1 closed, 2 left open; then the checks common to both ways.
int CloseOpenAndCheck(ClosedStream how) {
  struct stat null {};
  struct stat before {};
  stat("/dev/null", &null);
  fstat(2, &before);
  close(0);
  close(1);
  OpenClosedStandardDescriptors(how);
  for (int fd : {0, 1}) {
    struct stat now {};
    if (fstat(fd, &now) != 0 || now.st_rdev != null.st_rdev || !S_ISCHR(now.st_mode)) {
      return ChildFailure("a closed descriptor is not /dev/null");
    }
  }
  struct stat after {};
  fstat(2, &after);
  if (after.st_ino != before.st_ino || after.st_dev != before.st_dev) {
    return ChildFailure("an open descriptor was replaced");
  }
  if (StandardStreamClosed(2)) return ChildFailure("the open standard error was told closed");
  return 0;
}

TEST(StandardDescriptors, EmptyStreamsReadNothingAndTakeEverything) {
  EXPECT_EQ(ExitStatusInChild([] {
              if (const int failed = CloseOpenAndCheck(ClosedStream::kEmpty); failed != 0) {
                return failed;
              }
              char byte = 0;
              if (read(0, &byte, 1) != 0) return ChildFailure("standard input is not empty");
              if (write(1, "x", 1) != 1) return ChildFailure("standard output not writable");
              return 0;
            }),
            0);
}

TEST(StandardDescriptors, FailingStreamsFailAsClosedOnesAndAreToldClosed) {
  EXPECT_EQ(ExitStatusInChild([] {
              if (const int failed = CloseOpenAndCheck(ClosedStream::kFailing); failed != 0) {
                return failed;
              }
              char byte = 0;
              if (read(0, &byte, 1) != -1 || errno != EBADF) {
                return ChildFailure("standard input read without EBADF");
              }
              if (write(1, "x", 1) != -1 || errno != EBADF) {
                return ChildFailure("standard output written without EBADF");
              }
              if (!StandardStreamClosed(0) || !StandardStreamClosed(1)) {
                return ChildFailure("a stream opened for failing was not told closed");
              }
              return 0;
            }),
            0);
}

}  // namespace
}  // namespace lbcv
