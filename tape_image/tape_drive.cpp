// The st driver's requests: MTSETBLK 0 makes each write one block of its own
// length; a short write would split a block, so it is a failure.
#include "tape_image/tape_drive.h"

#include <sys/mtio.h>

#include <cerrno>

namespace lbcv::tape {

bool IsTapeDrive(SystemCalls& system, int descriptor) {
  struct mtget status {};
  return system.Ioctl(descriptor, MTIOCGET, &status) == 0;
}

TapeDrive::TapeDrive(SystemCalls& system, int descriptor)
    : system_(system), descriptor_(descriptor) {
  Operate(MTSETBLK, 0);
}

void TapeDrive::Operate(short operation, int count) {
  struct mtop request {};
  request.mt_op = operation;
  request.mt_count = count;
  if (const int result = system_.Ioctl(descriptor_, MTIOCTOP, &request); result < 0) {
    throw TapeWriteError{-result};
  }
}

void TapeDrive::WriteBlock(std::string_view block) {
  const ssize_t written = system_.Write(descriptor_, block.data(), block.size());
  if (written < 0) throw TapeWriteError{static_cast<int>(-written)};
  if (static_cast<std::size_t>(written) != block.size()) throw TapeWriteError{ENOSPC};
}

void TapeDrive::WriteTapeMark() {
  Operate(MTWEOF, 1);
}

}  // namespace lbcv::tape
