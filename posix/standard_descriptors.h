// Standard input, output and error that a command was started without,
// opened before anything else is, as gnulib's stdopen does: no file the
// program opens later can then take the number 0, 1 or 2 and receive what
// was meant for a standard stream (messages written into an image).
#pragma once

namespace lbcv {

// Each of 0, 1 and 2 that is closed is opened on /dev/null in the mode that
// its stream does not use (standard input for writing, output and error for
// reading), so that the stream still fails as a closed one fails (EBADF)
// and a command can tell it was closed (StandardStreamClosed).
void OpenClosedStandardDescriptors();

// True when `descriptor` (0, 1 or 2) was closed at the start: it is not open
// in its stream's mode.
bool StandardStreamClosed(int descriptor);

}  // namespace lbcv
