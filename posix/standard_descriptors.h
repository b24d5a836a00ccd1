// Standard input, output and error that a command was started without,
// opened before anything else is, as gnulib's stdopen does: no file the
// program opens later can then take the number 0, 1 or 2 and receive what
// was meant for a standard stream (messages written into an image).
#pragma once

namespace lbcv {

// How a closed standard stream is opened on /dev/null.
enum class ClosedStream {
  // For reading and writing: a closed input reads as empty and a closed
  // output takes everything, as for lbcv, whose screen and keys are there.
  kEmpty,
  // In the mode the stream does not use (standard input for writing, output
  // and error for reading): the stream still fails as a closed one fails
  // (EBADF), and a command can tell it was closed (StandardStreamClosed), so
  // that a lost output is never reported as written.
  kFailing,
};

// Each of 0, 1 and 2 that is closed is opened on /dev/null as `how` says.
void OpenClosedStandardDescriptors(ClosedStream how);

// True when `descriptor` (0, 1 or 2) was closed at the start: it is not open
// in its stream's mode.
bool StandardStreamClosed(int descriptor);

}  // namespace lbcv
